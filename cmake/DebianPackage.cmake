# The Debian package that scripts/package.sh makes: lumvex_<version>_amd64.deb with both programs
# in /usr/bin, the desktop entry and the icons, installed with `apt install ./lumvex_*.deb`. What
# it depends on is read from the libraries the programs link (dpkg-shlibdeps), so it follows the
# Qt of the Debian release it is built on.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumvex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keyword search in text, CSV and record files")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Lumvex searches several text and CSV record files at once for the lines that contain a\n\
keyword, or any keyword of a list, and gathers them byte for byte into one result file.\n\
Records in GBK and in UTF-8 (and UTF-16 text) are found alike; the window is Chinese.\n\
The package holds the window (lumvex) and the command line (lumvex-search).")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Lumvex developers" CACHE STRING "The package's Maintainer field")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its X11 and Wayland platform plugins at run time, where dpkg-shlibdeps cannot see them,
# and libqt6gui6 only recommends them: without them the window does not open at all.
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
# Qt's own texts (the file chooser, the standard buttons) in Chinese, and the desktop's opener
# that finds the text editor for a result file.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, xdg-utils")
include(CPack)
