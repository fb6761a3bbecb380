# uchardet as the imported target Uchardet::Uchardet: the header and the library, found the same
# way in Debian's package and in the static build for Windows (which has no pkg-config there).
include(${CMAKE_CURRENT_LIST_DIR}/ImportedLibrary.cmake)
norvast_import_library(Uchardet uchardet/uchardet.h uchardet)
