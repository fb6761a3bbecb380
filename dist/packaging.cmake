# The Debian package, built by `cpack -G DEB` in the build folder (scripts/package.sh).
# Its library dependencies come from the binaries (dpkg-shlibdeps); the window's captions and
# views need a font with Hangul, and Qt's own texts their translations, which no library names.
set(NORVAST_MAINTAINER "Norvast developers <norvast@example.org>")

set(CPACK_PACKAGE_NAME norvast)
set(CPACK_PACKAGE_VENDOR "Norvast developers")
set(CPACK_PACKAGE_CONTACT "${NORVAST_MAINTAINER}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_STRIP_FILES TRUE)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-nanum | fonts-noto-cjk, qt6-translations-l10n")
# CPack puts the summary first and indents the rest as the control file wants it.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "removes apostrophe comments from Visual Basic 6 sources")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Norvast shows a Visual Basic 6 module or form on the left and its comment-free
form line for line on the right, and saves the original into a backup folder
beside the file before it writes the converted text over it.

norvast-cli does the same from scripts and build pipelines, for files, folders
and .vbp projects, and lists remaining comments as FILE:LINE:COLUMN lines that
editors and CI annotations read.

Files are read and written in the system's 8-bit code page (949 on a Korean
system); bytes the code page does not know are kept as they were.")

include(CPack)
