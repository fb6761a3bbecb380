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

// Defines the open `name`, whose parameters before the flags are `parameters` (in parentheses)
// and are passed on as `arguments`: it refuses an unnamed file and hands every other call to
// the real one.
#define NORVAST_LIST(...) __VA_ARGS__
#define NORVAST_REFUSE_UNNAMED(name, parameters, arguments)                               \
    int name(NORVAST_LIST parameters, int flags, ...) {                                   \
        va_list rest;                                                                     \
        va_start(rest, flags);                                                            \
        const mode_t mode = modeOf(flags, rest);                                          \
        va_end(rest);                                                                     \
        if (unnamed(flags)) {                                                             \
            errno = EOPNOTSUPP;                                                           \
            return -1;                                                                    \
        }                                                                                 \
        static const auto real = next<int (*)(NORVAST_LIST parameters, int, ...)>(#name); \
        return real(NORVAST_LIST arguments, flags, mode);                                 \
    }
NORVAST_REFUSE_UNNAMED(open, (const char* path), (path))
NORVAST_REFUSE_UNNAMED(open64, (const char* path), (path))
NORVAST_REFUSE_UNNAMED(openat, (int folder, const char* path), (folder, path))
NORVAST_REFUSE_UNNAMED(openat64, (int folder, const char* path), (folder, path))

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
