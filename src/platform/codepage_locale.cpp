#include "platform/codepage.h"

#include <QStringList>

namespace norvast {

namespace {

// A locale name split into its language and the part after it: a territory ("ko_KR"), or a
// script ("zh_Hant_TW", "sr-Latn"); the encoding (".UTF-8") is dropped, the modifier kept.
struct LocaleParts {
    QString language;
    QString script;
    QString territory;
    QString modifier;
};

LocaleParts splitLocaleName(const QString& name) {
    LocaleParts parts;
    QString rest = name.trimmed();
    const qsizetype at = rest.indexOf(u'@');
    if (at >= 0) {
        parts.modifier = rest.sliced(at + 1).toLower();
        rest.truncate(at);
    }
    const qsizetype dot = rest.indexOf(u'.');
    if (dot >= 0) {
        rest.truncate(dot);
    }
    rest.replace(u'-', u'_');
    const QStringList fields = rest.split(u'_');
    parts.language = fields.value(0).toLower();
    for (qsizetype i = 1; i < fields.size(); ++i) {
        if (fields[i].size() == 4) {
            parts.script = fields[i].toLower();
        } else if (parts.territory.isEmpty()) {
            parts.territory = fields[i].toUpper();
        }
    }
    return parts;
}

int chineseCodePage(const LocaleParts& parts) {
    if (parts.script == u"hant") {
        return 950;
    }
    if (parts.script == u"hans") {
        return 936;
    }
    const QString& territory = parts.territory;
    return territory == u"TW" || territory == u"HK" || territory == u"MO" ? 950 : 936;
}

// Serbian is written in both scripts; glibc's sr_RS is Cyrillic and names the Latin form with
// the @latin modifier (BCP 47 uses the Latn script subtag).
int serbianCodePage(const LocaleParts& parts) {
    return parts.modifier == u"latin" || parts.script == u"latn" ? 1250 : 1251;
}

int codePageForLanguage(const QString& language) {
    struct Entry {
        const char16_t* language;
        int codePage;
    };
    static constexpr Entry kTable[] = {
        {u"ko", 949},  {u"ja", 932},  {u"ru", 1251}, {u"uk", 1251}, {u"be", 1251}, {u"bg", 1251},
        {u"mk", 1251}, {u"pl", 1250}, {u"cs", 1250}, {u"sk", 1250}, {u"hu", 1250}, {u"ro", 1250},
        {u"hr", 1250}, {u"sl", 1250}, {u"sq", 1250}, {u"bs", 1250}, {u"el", 1253}, {u"tr", 1254},
        {u"az", 1254}, {u"he", 1255}, {u"ar", 1256}, {u"fa", 1256}, {u"ur", 1256}, {u"et", 1257},
        {u"lv", 1257}, {u"lt", 1257}, {u"vi", 1258}, {u"th", 874},
    };
    for (const Entry& entry : kTable) {
        if (language == entry.language) {
            return entry.codePage;
        }
    }
    return 1252;
}

}  // namespace

int CodePage::ansiCodePageForLocale(const QString& localeName) {
    const LocaleParts parts = splitLocaleName(localeName);
    if (parts.language == u"zh") {
        return chineseCodePage(parts);
    }
    if (parts.language == u"sr") {
        return serbianCodePage(parts);
    }
    return codePageForLanguage(parts.language);
}

}  // namespace norvast
