# The Debian package of the installed tree (scripts/package runs CPack with it). Its
# dependencies are computed from the libraries that the programs, libraries and bundles link
# (dpkg-shlibdeps, which is told where our private libraries lie); what is only loaded by
# name at run time is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME corvane)
set(CPACK_PACKAGE_VENDOR "Mavrel Software")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# CPack stages the package below this name; dpkg-shlibdeps finds our private libraries there.
set(CPACK_PACKAGE_FILE_NAME corvane-${PROJECT_VERSION}-Linux)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "photo suite: catalogue, raw developer, layers, resize, export and print")
set(CPACK_PACKAGE_DESCRIPTION
"A photo suite for the desktop: a catalogue and browser of photo folders, a raw developer,
looks and effects, layered editing with masks and retouching, resizing with a fractal 2x
enlargement and a wavelet file format, export, batch processing and printing.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};runtime;/")
set(CPACK_STRIP_FILES ON)
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_BINARY_DIR}/package)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Mavrel Software <packages@mavrelsoftware.com>")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
    ${PROJECT_BINARY_DIR}/_CPack_Packages/Linux/DEB/corvane-${PROJECT_VERSION}-Linux/usr/lib/corvane)
# Loaded by name: Qt's SQLite driver (the catalogue and settings stores) and its X11
# platform plug-in, which the programs' own links do not show.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt5sql5-sqlite, libqt5gui5")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
