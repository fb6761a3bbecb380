#pragma once

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

struct zip_source;

namespace norvast::test {

// A zip of `parts` in order, deflated, as libzip writes one.
QByteArray zipOf(const std::vector<std::pair<QString, QByteArray>>& parts);

// What a libzip buffer source holds once its archive is closed; frees the source.
QByteArray takeZipBytes(zip_source* target);

}  // namespace norvast::test
