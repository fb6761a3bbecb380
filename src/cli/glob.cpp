/*
 * Compiles a glob into tokens and runs them over a text as a state machine that can be in several
 * states at once. State t means that the tokens before t match what has been read so far; the
 * state after the last token means that the whole glob does. Each character moves all states
 * together, so nothing is ever retried. close() must follow the start state and each step, as it
 * adds the states that need no character.
 */
#include "cli/glob.h"

namespace norvast {

namespace {

// A range is tried with the character as given and in both cases, so "C" is in "a-f" through its
// lower case.
bool inSet(const QString& set, QChar c) {
    const QChar lower = c.toLower();
    const QChar upper = c.toUpper();
    const QChar folded = c.toCaseFolded();
    for (qsizetype i = 0; i < set.size(); ++i) {
        // A "-" makes a range only between two characters; at either end of the set it stands for
        // itself, as in "a-".
        if (i + 2 < set.size() && set[i + 1] == u'-') {
            for (const QChar x : {c, lower, upper}) {
                if (set[i] <= x && x <= set[i + 2])
                    return true;
            }
            i += 2;
        } else if (set[i] == c || set[i].toCaseFolded() == folded) {
            return true;
        }
    }
    return false;
}

}  // namespace

Glob::Glob(const QString& glob) {
    using Kind = Token::Kind;
    for (qsizetype i = 0; i < glob.size(); ++i) {
        const QChar c = glob[i];
        if (c == u'*') {
            if (i + 1 < glob.size() && glob[i + 1] == u'*') {
                ++i;
                // "**/" also matches no folder at all: "**/a.bas" matches "a.bas".
                if (i + 1 < glob.size() && glob[i + 1] == u'/') {
                    ++i;
                    // close() counts on these three tokens staying together: the first can jump
                    // past the other two.
                    tokens_.push_back({Kind::FoldersOrNothing, {}});
                    tokens_.push_back({Kind::AnyPath, {}});
                    tokens_.push_back({Kind::Character, QStringLiteral("/")});
                } else {
                    tokens_.push_back({Kind::AnyPath, {}});
                }
            } else if (tokens_.empty() || tokens_.back().kind != Kind::AnyInName) {
                tokens_.push_back({Kind::AnyInName, {}});
            }
        } else if (c == u'?') {
            tokens_.push_back({Kind::OneInName, {}});
        } else if (const qsizetype end = c == u'[' ? glob.indexOf(u']', i + 2) : -1; end >= 0) {
            // A set; its first character may be "]" itself. A "[" without its "]" is itself.
            QString set = glob.mid(i + 1, end - i - 1);
            const bool negated = set.startsWith(u'!') || set.startsWith(u'^');
            if (negated)
                set.remove(0, 1);
            tokens_.push_back({Kind::Set, set, negated});
            i = end;
        } else {
            // Folded once here, to be compared with the folded character in step().
            tokens_.push_back({Kind::Character, QString(c.toCaseFolded())});
        }
    }
}

void Glob::close(std::vector<char>& states) const {
    // Only the runs may be skipped, and only forwards: one pass in order reaches them all.
    using Kind = Token::Kind;
    for (size_t t = 0; t < tokens_.size(); ++t) {
        if (!states[t])
            continue;
        switch (tokens_[t].kind) {
            case Kind::FoldersOrNothing:
                // Stays in range, as two more tokens always follow this one and there is one state
                // more than tokens.
                states[t + 3] = 1;
                [[fallthrough]];
            case Kind::AnyInName:
            case Kind::AnyPath:
                states[t + 1] = 1;
                break;
            case Kind::Character:
            case Kind::OneInName:
            case Kind::Set:
                break;
        }
    }
}

// `next` must be another vector than `states`, of the same size: it is cleared first, as after a
// swap it holds older states.
void Glob::step(const std::vector<char>& states, QChar c, QChar folded,
                std::vector<char>& next) const {
    using Kind = Token::Kind;
    std::fill(next.begin(), next.end(), 0);
    const bool separator = c == u'/';
    for (size_t t = 0; t < tokens_.size(); ++t) {
        if (!states[t])
            continue;
        const Token& token = tokens_[t];
        switch (token.kind) {
            case Kind::Character:
                if (token.text[0] == folded)
                    next[t + 1] = 1;
                break;
            case Kind::OneInName:
                if (!separator)
                    next[t + 1] = 1;
                break;
            case Kind::Set:
                // A negated set refuses the separator too, so "[!a]" cannot cross into another
                // folder.
                if (!separator && inSet(token.text, c) != token.negated)
                    next[t + 1] = 1;
                break;
            case Kind::AnyInName:
                // A run keeps its own state to read on; close() then adds the state in which it
                // has ended.
                if (!separator)
                    next[t] = 1;
                break;
            case Kind::AnyPath:
                next[t] = 1;
                break;
            case Kind::FoldersOrNothing:  // reads nothing itself
                break;
        }
    }
    close(next);
}

// "a*c" on "abc" goes from state 0 to 1 and 2 after "a", the same after "b", and 1, 2 and 3 after
// "c"; 3 is the last, so it matches.
bool Glob::matches(QStringView subject) const {
    std::vector<char> states(tokens_.size() + 1, 0);
    std::vector<char> next(states.size(), 0);
    states[0] = 1;
    // Lets "*" match an empty text.
    close(states);
    for (const QChar c : subject) {
        step(states, c, c.toCaseFolded(), next);
        states.swap(next);
    }
    return states.back() != 0;
}

// Tests every folder on the way in one pass: "lib" matches "lib/a.bas" at the slash, but "lib"
// itself only with wholePathToo.
bool Glob::matchesFolderOrPath(QStringView path, bool wholePathToo) const {
    std::vector<char> states(tokens_.size() + 1, 0);
    std::vector<char> next(states.size(), 0);
    states[0] = 1;
    close(states);
    for (const QChar c : path) {
        // Checked before the step, which would read the slash and lose the match that ended there.
        if (c == u'/' && states.back())
            return true;
        step(states, c, c.toCaseFolded(), next);
        states.swap(next);
    }
    return wholePathToo && states.back();
}

}  // namespace norvast
