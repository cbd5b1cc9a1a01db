# A Debian package of what `cmake --install` installs: `cpack -G DEB` in the
# build folder. Its dependencies are found from the programs' shared
# libraries (dpkg-shlibdeps, from dpkg-dev). scripts/check_install.sh
# builds it and holds it to lintian --pedantic.
set(HLX_PACKAGE_MAINTAINER "HELIOX Solar Data Plot developers <developers@heliox.org>"
  CACHE STRING "The package's Maintainer, as \"Name <address>\" (a distribution's packager sets their own)")

set(CPACK_PACKAGE_NAME heliox)
set(CPACK_PACKAGE_VENDOR "The HELIOX Solar Data Plot developers")
set(CPACK_PACKAGE_CONTACT "${HLX_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${HLX_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "solar cycle data plotter for radio amateurs")
# One paragraph, its lines within 80 columns as Debian's tools show them.
set(CPACK_PACKAGE_DESCRIPTION [[
Keeps a plain-text file of daily solar observations (date, sunspot number,
10.7 cm flux) and draws it as a two-pane chart with running and cumulative
averages. It prints the chart on one page and exports a dated chart for
sharing as SVG, PDF or PNG. hlxdata, its command-line companion, checks,
averages, imports and updates data files and computes the smoothed monthly
values without a display.]])
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_HOMEPAGE_URL ${PROJECT_HOMEPAGE_URL})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_INSTALL_DIRECTORY heliox)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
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

# The programs go into the package stripped as dh_strip strips them (the
# .comment and .note sections too); any debug symbols are kept beside the
# package in debug/ instead, each program pointing at its file by a debug
# link. cmake/debian/strip_programs.cmake does it in CPack's staging folder,
# so `cmake --install` itself installs the programs unchanged.
set(CPACK_STRIP_FILES OFF)
set(CPACK_HLX_STRIP ${CMAKE_STRIP})
set(CPACK_HLX_OBJCOPY ${CMAKE_OBJCOPY})
set(CPACK_HLX_READELF ${CMAKE_READELF})
set(CPACK_HLX_DEBUG_DIR ${PROJECT_BINARY_DIR}/debug)
set(CPACK_HLX_PROGRAMS ${CPACK_PACKAGING_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/hlx202w
                       ${CPACK_PACKAGING_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/hlxdata)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debian/strip_programs.cmake)

# Debian's changelog: one entry, for this version on its release day, with
# the date written as RFC 5322 has it (the weekday by Sakamoto's method).
string(REGEX MATCH "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$" hlx_date_ok "${HLX_RELEASE_DATE}")
if(NOT hlx_date_ok)
  message(FATAL_ERROR "HLX_RELEASE_DATE must be YYYY-MM-DD, not \"${HLX_RELEASE_DATE}\"")
endif()
math(EXPR hlx_year "${CMAKE_MATCH_1}")
math(EXPR hlx_month "1${CMAKE_MATCH_2} - 100")
math(EXPR hlx_day "1${CMAKE_MATCH_3} - 100")
set(hlx_month_offsets 0 3 2 5 0 3 5 1 4 6 2 4)
math(EXPR hlx_index "${hlx_month} - 1")
list(GET hlx_month_offsets ${hlx_index} hlx_offset)
set(hlx_y ${hlx_year})
if(hlx_month LESS 3)
  math(EXPR hlx_y "${hlx_y} - 1")
endif()
math(EXPR hlx_weekday "(${hlx_y} + ${hlx_y} / 4 - ${hlx_y} / 100 + ${hlx_y} / 400 + ${hlx_offset} + ${hlx_day}) % 7")
set(hlx_weekdays Sun Mon Tue Wed Thu Fri Sat)
set(hlx_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(GET hlx_weekdays ${hlx_weekday} hlx_weekday_name)
list(GET hlx_months ${hlx_index} hlx_month_name)
set(hlx_changelog_date "${hlx_weekday_name}, ${CMAKE_MATCH_3} ${hlx_month_name} ${hlx_year} 00:00:00 +0000")
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/changelog.in ${PROJECT_BINARY_DIR}/debian/changelog @ONLY)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/debian/changelog.gz
  COMMAND gzip -9 -n -c ${PROJECT_BINARY_DIR}/debian/changelog > ${PROJECT_BINARY_DIR}/debian/changelog.gz
  DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog
  VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/debian/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The help page, registered with doc-base so that documentation browsers
# list it; lintian's overrides, each with its reason.
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/doc-base.in ${PROJECT_BINARY_DIR}/debian/doc-base @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/debian/doc-base DESTINATION ${CMAKE_INSTALL_DATADIR}/doc-base
  RENAME heliox)
install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME heliox)

include(CPack)
