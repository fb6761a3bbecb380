# libzip as the imported target LibZip::LibZip. Debian's own CMake package of libzip names its
# command-line tools, which live in other packages, and fails without them; the header and the
# library are all the build needs.
include(${CMAKE_CURRENT_LIST_DIR}/ImportedLibrary.cmake)
norvast_import_library(LibZip zip.h zip libzip)
