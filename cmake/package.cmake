# The Debian package: `cpack -G DEB` in a build folder configured with CMAKE_INSTALL_PREFIX=/usr
# (tools/makepackage does both). dpkg-shlibdeps works out the shared libraries the programs need; the rest are
# what the programs load at run time and so no linker sees.

set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VENDOR "The Velmora developers")
set(CPACK_PACKAGE_CONTACT "${VELMORA_SUPPORT_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop client of a subscription service of sports arbitrage lines")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_HOMEPAGE_URL "${VELMORA_HOMEPAGE}")
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The first line is the summary above; CPack indents these lines and marks the empty one.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Velmora logs in to the data service, downloads the current arbitrage lines at a
fixed interval into a local SQLite database, lists them filtered and sorted,
splits a trade amount across the bookmakers of the selected line to the cent,
and opens one window per bookmaker with the bookmaker's site beside the stakes.

The package also holds velmora-dataserver, a demo data service on this computer.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Every library the program links is found by dpkg-shlibdeps. Mesa's drivers let the browser render where the
# display offers no GL of its own.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")

include(CPack)
