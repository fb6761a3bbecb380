// Preloaded (LD_PRELOAD) into a test, makes the file system look like a network share or a
// FUSE mount: no unnamed files (O_TMPFILE) and no exchange of two names (RENAME_EXCHANGE).
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/types.h>

#include <cerrno>
#include <cstdarg>

namespace {

template <typename Function>
Function next(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

bool unnamed(int flags) {
    return (flags & O_TMPFILE) == O_TMPFILE;
}

mode_t modeOf(int flags, va_list arguments) {
    return (flags & O_CREAT) || unnamed(flags) ? mode_t(va_arg(arguments, int)) : 0;
}

}  // namespace

extern "C" {

#define NORVAST_REFUSE_UNNAMED(name)                                          \
    int name(const char* path, int flags, ...) {                              \
        va_list arguments;                                                    \
        va_start(arguments, flags);                                           \
        const mode_t mode = modeOf(flags, arguments);                         \
        va_end(arguments);                                                    \
        if (unnamed(flags)) {                                                 \
            errno = EOPNOTSUPP;                                               \
            return -1;                                                        \
        }                                                                     \
        static const auto real = next<int (*)(const char*, int, ...)>(#name); \
        return real(path, flags, mode);                                       \
    }
NORVAST_REFUSE_UNNAMED(open)
NORVAST_REFUSE_UNNAMED(open64)

#define NORVAST_REFUSE_UNNAMED_AT(name)                                            \
    int name(int folder, const char* path, int flags, ...) {                       \
        va_list arguments;                                                         \
        va_start(arguments, flags);                                                \
        const mode_t mode = modeOf(flags, arguments);                              \
        va_end(arguments);                                                         \
        if (unnamed(flags)) {                                                      \
            errno = EOPNOTSUPP;                                                    \
            return -1;                                                             \
        }                                                                          \
        static const auto real = next<int (*)(int, const char*, int, ...)>(#name); \
        return real(folder, path, flags, mode);                                    \
    }
NORVAST_REFUSE_UNNAMED_AT(openat)
NORVAST_REFUSE_UNNAMED_AT(openat64)

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
    if (flags & RENAME_EXCHANGE) {
        errno = EINVAL;
        return -1;
    }
    static const auto real =
        next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    return real(fromFolder, from, toFolder, to, flags);
}
}
