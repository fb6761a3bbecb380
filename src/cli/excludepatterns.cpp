#include "cli/excludepatterns.h"

namespace norvast {

namespace {

// The regular expression of one glob, anchored at both ends.
QString globExpression(const QString& glob) {
    QString expression;
    for (qsizetype i = 0; i < glob.size(); ++i) {
        const QChar c = glob[i];
        if (c == u'*') {
            if (i + 1 < glob.size() && glob[i + 1] == u'*') {
                ++i;
                // "**/" also matches no folder at all: "**/a.bas" matches "a.bas".
                if (i + 1 < glob.size() && glob[i + 1] == u'/') {
                    ++i;
                    expression += QStringLiteral("(?:.*/)?");
                } else {
                    expression += QStringLiteral(".*");
                }
            } else {
                expression += QStringLiteral("[^/]*");
            }
        } else if (c == u'?') {
            expression += QStringLiteral("[^/]");
        } else if (c == u'[') {
            const qsizetype close = glob.indexOf(u']', i + 2);
            if (close < 0) {
                expression += QRegularExpression::escape(QString(c));
                continue;
            }
            QString set = glob.mid(i + 1, close - i - 1);
            const bool negated = set.startsWith(u'!') || set.startsWith(u'^');
            if (negated)
                set.remove(0, 1);
            set.replace(u'\\', QStringLiteral("\\\\")).replace(u'[', QStringLiteral("\\["));
            expression += (negated ? QStringLiteral("[^/") : QStringLiteral("[")) + set + u']';
            i = close;
        } else {
            expression += QRegularExpression::escape(QString(c));
        }
    }
    return QRegularExpression::anchoredPattern(expression);
}

QString normalizedPath(QString path) {
    path.replace(u'\\', u'/');
    while (path.startsWith(QStringLiteral("./")))
        path.remove(0, 2);
    return path;
}

}  // namespace

ExcludePatterns::ExcludePatterns(const QStringList& patterns) {
    for (const QString& text : patterns) {
        QString glob = normalizedPath(text);
        Pattern pattern;
        pattern.foldersOnly = glob.endsWith(u'/');
        while (glob.endsWith(u'/'))
            glob.chop(1);
        while (glob.startsWith(u'/'))
            glob.remove(0, 1);
        if (glob.isEmpty())
            continue;
        pattern.wholePath = glob.contains(u'/');
        pattern.expression = QRegularExpression(globExpression(glob),
                                                QRegularExpression::CaseInsensitiveOption |
                                                    QRegularExpression::DotMatchesEverythingOption);
        patterns_.push_back(std::move(pattern));
    }
}

bool ExcludePatterns::matches(const QString& relativePath) const {
    const QStringList names = normalizedPath(relativePath).split(u'/', Qt::SkipEmptyParts);
    for (const Pattern& pattern : patterns_) {
        // Each folder on the way, then the file itself.
        const qsizetype last = pattern.foldersOnly ? names.size() - 1 : names.size();
        for (qsizetype n = 1; n <= last; ++n) {
            const QString subject = pattern.wholePath ? names.first(n).join(u'/') : names[n - 1];
            if (pattern.expression.match(subject).hasMatch())
                return true;
        }
    }
    return false;
}

}  // namespace norvast
