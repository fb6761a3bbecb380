#pragma once

#include "files/versionedsave.h"

#include <QByteArray>
#include <QString>

namespace norvast {

// What the window tells after a save, in the window's language: where the original went,
// which older version was kept, and above all when the file had been changed on disk since it
// was loaded. `loaded` is what the window read when it loaded the file.
struct SaveNotice {
    QString text;
    bool prominent = false;  // the file had been changed by another program
};
SaveNotice saveNoticeFor(const SaveReport& report, const QByteArray& loaded);

}  // namespace norvast
