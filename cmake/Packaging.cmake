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
# Libraries linked directly are found by dpkg-shlibdeps; the Qt plugins the program loads at run
# time are not, so they are named here: the SQLite driver and the X11/Wayland platform plugins.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, shared-mime-info, desktop-file-utils")
# Packaging takes what is built; it does not build the tests and benchmarks first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)
include(CPack)
