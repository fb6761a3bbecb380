#include "cli/excludepatterns.h"

namespace norvast {

namespace {

using Token = ExcludePatterns::Token;
using Kind = ExcludePatterns::Token::Kind;

std::vector<Token> globTokens(const QString& glob) {
    std::vector<Token> tokens;
    for (qsizetype i = 0; i < glob.size(); ++i) {
        const QChar c = glob[i];
        if (c == u'*') {
            if (i + 1 < glob.size() && glob[i + 1] == u'*') {
                ++i;
                // "**/" also matches no folder at all: "**/a.bas" matches "a.bas".
                if (i + 1 < glob.size() && glob[i + 1] == u'/') {
                    ++i;
                    tokens.push_back({Kind::AnyFolders, {}});
                } else {
                    tokens.push_back({Kind::AnyPath, {}});
                }
            } else {
                tokens.push_back({Kind::AnyInName, {}});
            }
        } else if (c == u'?') {
            tokens.push_back({Kind::OneInName, {}});
        } else if (const qsizetype close = c == u'[' ? glob.indexOf(u']', i + 2) : -1; close >= 0) {
            // A set; its first character may be "]" itself. A "[" without its "]" is itself.
            QString set = glob.mid(i + 1, close - i - 1);
            const bool negated = set.startsWith(u'!') || set.startsWith(u'^');
            if (negated)
                set.remove(0, 1);
            tokens.push_back({Kind::Set, set, negated});
            i = close;
        } else {
            tokens.push_back({Kind::Character, QString(c)});
        }
    }
    return tokens;
}

bool sameIgnoringCase(QChar a, QChar b) {
    return a == b || a.toCaseFolded() == b.toCaseFolded();
}

bool inSet(const QString& set, QChar c) {
    const QChar lower = c.toLower();
    const QChar upper = c.toUpper();
    for (qsizetype i = 0; i < set.size(); ++i) {
        if (i + 2 < set.size() && set[i + 1] == u'-') {
            for (const QChar x : {c, lower, upper}) {
                if (set[i] <= x && x <= set[i + 2])
                    return true;
            }
            i += 2;
        } else if (sameIgnoringCase(set[i], c)) {
            return true;
        }
    }
    return false;
}

// Whether tokens[t...] match all of subject[s...]; backtracks over the runs.
bool matchesFrom(const std::vector<Token>& tokens, size_t t, QStringView subject, qsizetype s) {
    for (; t < tokens.size(); ++t) {
        const Token& token = tokens[t];
        switch (token.kind) {
            case Kind::Character:
                if (s == subject.size() || !sameIgnoringCase(subject[s], token.text[0]))
                    return false;
                ++s;
                break;
            case Kind::OneInName:
                if (s == subject.size() || subject[s] == u'/')
                    return false;
                ++s;
                break;
            case Kind::Set:
                if (s == subject.size() || subject[s] == u'/' ||
                    inSet(token.text, subject[s]) == token.negated)
                    return false;
                ++s;
                break;
            case Kind::AnyInName:
                for (qsizetype end = s;; ++end) {
                    if (matchesFrom(tokens, t + 1, subject, end))
                        return true;
                    if (end == subject.size() || subject[end] == u'/')
                        return false;
                }
            case Kind::AnyPath:
                for (qsizetype end = s; end <= subject.size(); ++end) {
                    if (matchesFrom(tokens, t + 1, subject, end))
                        return true;
                }
                return false;
            case Kind::AnyFolders:
                if (matchesFrom(tokens, t + 1, subject, s))
                    return true;
                for (qsizetype end = s; end < subject.size(); ++end) {
                    if (subject[end] == u'/' && matchesFrom(tokens, t + 1, subject, end + 1))
                        return true;
                }
                return false;
        }
    }
    return s == subject.size();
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
        pattern.tokens = globTokens(glob);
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
            if (matchesFrom(pattern.tokens, 0, subject, 0))
                return true;
        }
    }
    return false;
}

}  // namespace norvast
