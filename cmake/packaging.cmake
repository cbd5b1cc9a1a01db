# A Debian package of what `cmake --install` installs: `cpack -G DEB` in the
# build folder. Its dependencies are found from the programs' shared
# libraries (dpkg-shlibdeps, from dpkg-dev).
set(CPACK_PACKAGE_NAME heliox)
set(CPACK_PACKAGE_VENDOR "The HELIOX Solar Data Plot developers")
set(CPACK_PACKAGE_CONTACT "HELIOX Solar Data Plot developers <heliox@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "solar cycle data plotter for radio amateurs")
set(CPACK_PACKAGE_DESCRIPTION
  "Keeps a plain-text file of daily solar observations (date, sunspot number, 10.7 cm flux) and draws it as a two-pane chart with running and cumulative averages. It exports a dated chart for sharing as SVG, PDF or PNG. hlxdata, its command-line companion, checks, averages, imports and updates data files and computes the smoothed monthly values without a display.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_INSTALL_DIRECTORY heliox)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/build/" "/build-.*/" "/\\\\.git/" "/\\\\.cache/")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The help window and the offscreen render need Qt's platform plugins, which
# no library of ours links against.
# libcurl is opened only when the sources are fetched (curl_http_client.cpp),
# so shlibdeps cannot see it; its certificates come from ca-certificates.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libcurl4, ca-certificates")

include(CPack)
