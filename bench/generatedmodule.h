#pragma once

#include <QByteArray>

#include <vector>

namespace norvast::bench {

// A module of `lineCount` CP949 lines drawn at random (with a fixed seed) from the shapes VB6
// code takes: declarations, strings holding apostrophes and doubled quotes, comments after
// code, whole-line comments continued onto the next line, Korean text.
std::vector<QByteArray> generateModule(int lineCount);

}  // namespace norvast::bench
