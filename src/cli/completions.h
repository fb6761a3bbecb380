#pragma once

#include <QByteArray>

namespace norvast {

// Shell completion scripts for norvast-cli, made from its option table (cliOptionSpecs): every
// option with its description and the values it takes (code pages, formats, folders), and the
// files a PATH may name (folders, projects and the six source extensions).
QByteArray bashCompletion();
QByteArray zshCompletion();
QByteArray fishCompletion();

}  // namespace norvast
