/*
 * Turns the --exclude patterns into globs once, then tries them on each path until one matches.
 * Patterns and paths go through the same normalization, so "\" or a leading "./" cannot make them
 * differ.
 */
#include "cli/excludepatterns.h"

namespace norvast {

namespace {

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
        const bool foldersOnly = glob.endsWith(u'/');
        while (glob.endsWith(u'/'))
            glob.chop(1);
        while (glob.startsWith(u'/'))
            glob.remove(0, 1);
        if (glob.isEmpty())
            continue;
        // The separator is looked for after the trims, so "lib/" counts as a single name and
        // "lib/a" as a path.
        patterns_.push_back({Glob(glob), glob.contains(u'/'), foldersOnly});
    }
}

bool ExcludePatterns::matches(const QString& relativePath) const {
    const QStringList names = normalizedPath(relativePath).split(u'/', Qt::SkipEmptyParts);
    const QString path = names.join(u'/');
    for (const Pattern& pattern : patterns_) {
        // Each folder on the way, then the file itself.
        if (pattern.wholePath) {
            if (pattern.glob.matchesFolderOrPath(path, !pattern.foldersOnly))
                return true;
            continue;
        }
        // The last name is the file's own, so for "a/b/c.bas" a folders-only pattern is tried on a
        // and b alone.
        const qsizetype last = pattern.foldersOnly ? names.size() - 1 : names.size();
        for (qsizetype n = 0; n < last; ++n) {
            if (pattern.glob.matches(names[n]))
                return true;
        }
    }
    return false;
}

}  // namespace norvast
