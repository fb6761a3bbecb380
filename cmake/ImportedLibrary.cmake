# norvast_import_library(PACKAGE HEADER NAMES...): for a find module, the library of PACKAGE
# found by its header HEADER and its library file (one of NAMES) alone, as the imported target
# PACKAGE::PACKAGE, with PACKAGE_FOUND as find_package sets it. The cache variables are
# <PACKAGE in capitals>_INCLUDE_DIR and _LIBRARY.
include(FindPackageHandleStandardArgs)
macro(norvast_import_library package header)
    string(TOUPPER "${package}" _norvast_prefix)
    find_path(${_norvast_prefix}_INCLUDE_DIR ${header})
    find_library(${_norvast_prefix}_LIBRARY NAMES ${ARGN})
    find_package_handle_standard_args(${package}
        REQUIRED_VARS ${_norvast_prefix}_LIBRARY ${_norvast_prefix}_INCLUDE_DIR)
    if(${package}_FOUND AND NOT TARGET ${package}::${package})
        add_library(${package}::${package} UNKNOWN IMPORTED)
        set_target_properties(${package}::${package} PROPERTIES
            IMPORTED_LOCATION "${${_norvast_prefix}_LIBRARY}"
            INTERFACE_INCLUDE_DIRECTORIES "${${_norvast_prefix}_INCLUDE_DIR}")
    endif()
    mark_as_advanced(${_norvast_prefix}_INCLUDE_DIR ${_norvast_prefix}_LIBRARY)
endmacro()
