# The Debian package made by `cpack -G DEB` (scripts/package): the files of
# cmake/Install.cmake under /usr, with the shared libraries it needs found
# by dpkg-shlibdeps.
set(QV_PACKAGE_MAINTAINER "Quorvante developers <developers@quorvante.example>"
    CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvante)
set(CPACK_PACKAGE_VENDOR "Quorvante")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "technical-analysis workstation for a stock-market index")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${QV_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS bash-completion)
# The outline font of quorvante-tool chart --png --size (without it, the
# screen's glyphs enlarged).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-dejavu-core)
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Keeps a daily history of a market index (date, high, low, close, advancing\n"
    "and declining issues) in a plain-text data file, lets you add and correct\n"
    "days, computes 25 market indicators and draws a full-screen chart of\n"
    "high-low bars, a moving average with a percent envelope and the indicator\n"
    "line. Numbered menus and one-line questions on an 80 x 25 screen; charts\n"
    "as pictures in terminals with sixel or the kitty graphics protocol, else\n"
    "as braille characters.\n"
    "\n"
    "quorvante-tool moves history between CSV files and the data file and turns\n"
    "saved charts into PNG images; it draws any chart as SVG, or as a PNG at any\n"
    "size, for reports.")

include(CPack)
