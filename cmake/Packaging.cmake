# "cpack -G DEB" makes strativa_<version>_amd64.deb from what "cmake --install" puts in place.
set(CPACK_PACKAGE_NAME strativa)
set(CPACK_PACKAGE_VENDOR "Corvane")
set(CPACK_PACKAGE_CONTACT "Corvane <support@corvane.invalid>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "reference database of hydrogeological parameters")
set(CPACK_PACKAGE_DESCRIPTION
    "Strativa keeps published hydrogeological and contaminant-transport
parameters (soil properties, adsorption, dispersivity, half-lives, drinking
water standards, chemical properties) with their units and literature
references, computes means in a chosen unit and converts units. It comes with
strativa-cli, the same data and calculations for scripts.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://corvane.invalid/strativa")
# The package is staged with DESTDIR, so what "cmake --install" fills in at install time (the man
# pages' data folder) names /usr rather than the staging folder.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX ${CPACK_PACKAGING_INSTALL_PREFIX})
# Libraries linked directly are found by dpkg-shlibdeps. What the program loads at run time is not,
# so it is named here: Qt's SQL drivers for database files (SQLite) and team servers (PostgreSQL),
# libpq and libxlsxwriter (loaded on first use, so a command that needs neither starts faster),
# and Qt's SVG plugins, with which icon themes and the file dialogs draw their icons. The platform
# plugins for X11 come with libqt6gui6, which dpkg-shlibdeps finds. Help > Topics and opening an
# exported workbook hand the file to the desktop through xdg-open.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6sql6-psql, libpq5, libxlsxwriter4, libqt6svg6, xdg-utils")
# Wayland sessions use their own platform plugin; without it Qt runs through XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, shared-mime-info, desktop-file-utils")
# Packaging takes what is built; it does not build the tests and benchmarks first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)
include(CPack)
