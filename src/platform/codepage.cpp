#include "platform/codepage.h"

// Placeholder until the iconv converter lands: Latin-1 both ways.
namespace norvast {

class CodePage::Converter {};

CodePage::CodePage(int number) : converter_(std::make_shared<Converter>()), number_(number) {}
CodePage::~CodePage() = default;
CodePage::CodePage(const CodePage&) = default;
CodePage& CodePage::operator=(const CodePage&) = default;
CodePage::CodePage(CodePage&&) noexcept = default;
CodePage& CodePage::operator=(CodePage&&) noexcept = default;

CodePage CodePage::system() { return CodePage(systemNumber()); }
int CodePage::systemNumber() { return 1252; }
int CodePage::ansiCodePageForLocale(const QString&) { return 1252; }
int CodePage::number() const { return number_; }
QString CodePage::decode(QByteArrayView bytes) const { return QString::fromLatin1(bytes); }
QByteArray CodePage::encode(QStringView text) const { return text.toLatin1(); }

}  // namespace norvast
