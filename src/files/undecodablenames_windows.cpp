/*
 * Returns an empty list without looking at the folder.
 */
#include "files/undecodablenames.h"

namespace norvast {

std::vector<UndecodableName> undecodableNames(const QString&) {
    return {};
}

}  // namespace norvast
