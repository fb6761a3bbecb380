#pragma once

#include "platform/codepage.h"

#include <QByteArrayView>
#include <QString>

#include <array>
#include <atomic>
#include <mutex>
#include <vector>

namespace norvast {

// The characters of a code page that take one byte, or a lead byte and a trail byte from 0x40
// up, looked up instead of converted. Built once from the code page's own decoding, so each
// entry is the character CodePage::decode gives for those bytes, and only where encoding it
// gives the same bytes back. For decoding many short pieces of text (the lines a report
// shows), where a converter call per piece would cost more than the piece itself.
//
// The characters of a lead byte are looked up the first time the byte is met, by whichever
// thread meets it first: a table may serve several threads at once.
class CodePageTable {
public:
    explicit CodePageTable(const CodePage& codePage);

    // Appends what CodePage::decode gives for `bytes` and returns true, when every character
    // in them is in the table; returns false with `out` unchanged otherwise (a byte the code
    // page rejects, a character of more bytes): then CodePage::decode has to decide.
    bool decode(QByteArrayView bytes, QString& out) const;

private:
    void makeRow(unsigned char lead) const;

    CodePage codePage_;

    static constexpr int kFirstTrail = 0x40;
    static constexpr int kTrails = 0x100 - kFirstTrail;

    // 0 where there is no such character (U+0000 is the byte 0x00 alone).
    std::array<char16_t, 256> single_{};
    mutable std::vector<char16_t> pairs_;  // [lead - 0x80][trail - kFirstTrail]
    mutable std::array<std::atomic<bool>, 0x80> rowMade_{};
    mutable std::mutex making_;
    bool nulIsSingle_ = false;
};

}  // namespace norvast
