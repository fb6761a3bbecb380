#pragma once

namespace norvast {

constexpr int kExitSuccess = 0;
constexpr int kExitCommentsFound = 1;  // --check only
constexpr int kExitFailure = 2;        // a usage error, or any input that failed

}  // namespace norvast
