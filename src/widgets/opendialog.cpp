/*
 * Turns a filter string into two parallel lists and runs a modal Qt file dialog from them. The
 * setters store what the next Execute reads, and Execute writes the path and filter entry back
 * after an acceptance, so a cancelled dialog leaves both as they were. A chooser, once set,
 * answers for all instances in the process instead of the dialog.
 */
#include "widgets/opendialog.h"

#include <QDir>
#include <QFileDialog>

namespace norvast {
namespace {

FileOpenDialog::Chooser& testChooser() {
    static FileOpenDialog::Chooser chooser;
    return chooser;
}

}  // namespace

FileOpenDialog::FileOpenDialog(QWidget* owner) : owner_(owner) {}

void FileOpenDialog::setChooserForTesting(Chooser chooser) {
    testChooser() = std::move(chooser);
}

void FileOpenDialog::setFilter(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    captions_.clear();
    patterns_.clear();
    // A caption without a pattern is dropped, which keeps both lists the same length: "A|*.a|B"
    // gives one entry, and an empty filter gives none.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        captions_.append(parts[i]);
        patterns_.append(parts[i + 1]);
    }
}

void FileOpenDialog::setInitialDir(const QString& folder) {
    initialDir_ = folder;
}

QStringList FileOpenDialog::entryCaptions() const {
    return captions_;
}

QStringList FileOpenDialog::nameFilters() const {
    QStringList filters;
    for (qsizetype i = 0; i < captions_.size(); ++i) {
        QString pattern = patterns_[i];
        // Qt separates patterns by spaces, so "*.bas;*.txt" becomes "*.bas *.txt".
        pattern.replace(u';', u' ');
        if (pattern == QLatin1String("*.*"))
            pattern = QStringLiteral("*");
        filters.append(QStringLiteral("%1 (%2)").arg(captions_[i], pattern));
    }
    return filters;
}

bool FileOpenDialog::Execute() {
    // setFilter leaves the index alone, so an old 5 may meet a filter of three entries; it then
    // falls back to 1. With no entries it is 1 as well, hence the isEmpty test before filters is
    // indexed.
    const int selected = filterIndex_ >= 1 && filterIndex_ <= captions_.size() ? filterIndex_ : 1;
    if (testChooser()) {
        const std::optional<QString> chosen =
            testChooser()(Request{captions_, selected, initialDir_, fileName_});
        if (!chosen)
            return false;
        fileName_ = *chosen;
        return true;
    }

    QFileDialog dialog(owner_);
    dialog.setFileMode(QFileDialog::AnyFile);  // a typed name need not exist
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setSizeGripEnabled(true);
    const QStringList filters = nameFilters();
    dialog.setNameFilters(filters);
    if (fileName_.isEmpty()) {
        dialog.setDirectory(QDir(initialDir_).absolutePath());
    } else {
        dialog.setDirectory(QFileInfo(fileName_).absolutePath());
        dialog.selectFile(fileName_);
    }
    // After the file: selecting a file can switch the dialog back to its first filter.
    if (!filters.isEmpty())
        dialog.selectNameFilter(filters[selected - 1]);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    fileName_ = QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
    // With the details hidden, the toolkit may report the entry by its caption alone.
    const QString chosenFilter = dialog.selectedNameFilter();
    // Of two identical entries the first is found.
    qsizetype entry = filters.indexOf(chosenFilter);
    if (entry < 0)
        entry = captions_.indexOf(chosenFilter);
    filterIndex_ = entry >= 0 ? int(entry) + 1 : selected;
    return true;
}

}  // namespace norvast
