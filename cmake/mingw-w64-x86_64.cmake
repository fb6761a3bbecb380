# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (the posix thread model, which
# std::thread needs). Libraries and packages come only from the mingw root and the prefixes
# in CMAKE_PREFIX_PATH; programs (moc, rcc) run on the host.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(NORVAST_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${NORVAST_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${NORVAST_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${NORVAST_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${NORVAST_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The cross-built Qt and GoogleTest: roots of their own, so their packages are found.
set(NORVAST_WINDOWS_PREFIXES "" CACHE STRING "Prefixes of libraries built for Windows")
list(APPEND CMAKE_FIND_ROOT_PATH ${NORVAST_WINDOWS_PREFIXES})
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES NORVAST_WINDOWS_PREFIXES)
