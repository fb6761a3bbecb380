/*
 * Pairs each Failure with an errno constant and leaves the wording to messages::systemErrorText.
 */
#include "platform/systemerror.h"

#include "platform/messages.h"

#include <cerrno>

namespace norvast::systemerror {

QString text(Failure failure) {
    switch (failure) {
        case Failure::NoSuchFile:
            return messages::systemErrorText(ENOENT);
        case Failure::IsAFolder:
            return messages::systemErrorText(EISDIR);
        case Failure::AlreadyExists:
            return messages::systemErrorText(EEXIST);
        case Failure::NotAFolder:
            return messages::systemErrorText(ENOTDIR);
        case Failure::IsALink:
            return messages::systemErrorText(ELOOP);
    }
    // Reached only by a value outside the enumerators; without a default, compilers can warn of a
    // missing case.
    return {};
}

}  // namespace norvast::systemerror
