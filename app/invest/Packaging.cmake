# Installing and packaging the program. `cmake --install build --prefix DIR` puts the programs in
# DIR/bin, their private shared libraries (the module among them) in DIR/lib/invest, and a desktop
# entry and icon where desktop menus look for them; `cpack -G DEB` in the build folder makes a
# Debian package of the same files under /usr.

set(INVEST_PRIVATE_LIBDIR lib/invest)

set(invest_programs invest invest-store invest-yield invest-report)
foreach(program IN LISTS invest_programs)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION bin)
  endif()
endforeach()

# Every shared library the programs and the module are made of (test support excluded).
set(invest_libraries
    invest_platform_base invest_platform_data invest_platform_ui invest_engine invest_store
    invest_host_data invest_host_ui invest_host_output Invest)
foreach(library IN LISTS invest_libraries)
  if(TARGET ${library})
    get_target_property(library_type ${library} TYPE)
    if(library_type STREQUAL "SHARED_LIBRARY")
      install(TARGETS ${library} LIBRARY DESTINATION ${INVEST_PRIVATE_LIBDIR})
    endif()
  endif()
endforeach()

install(FILES ${CMAKE_SOURCE_DIR}/app/invest/invest.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/app/invest/invest.svg DESTINATION share/icons/hicolor/scalable/apps)
# What software centres list: the metainfo and the picture it names (file:///usr/share/invest/...).
install(FILES ${CMAKE_SOURCE_DIR}/app/invest/invest.metainfo.xml DESTINATION share/metainfo)
if(INVEST_SCREENSHOT)
  install(FILES ${INVEST_SCREENSHOT} DESTINATION share/invest)
endif()
# The package's documents: the licence, the worked example of a movements file, the manual.
install(FILES ${CMAKE_SOURCE_DIR}/app/invest/copyright ${CMAKE_SOURCE_DIR}/examples/movements.csv
        DESTINATION share/doc/invest)
if(EXISTS ${CMAKE_SOURCE_DIR}/doc/manual.html)
  install(FILES ${CMAKE_SOURCE_DIR}/doc/manual.html DESTINATION share/doc/invest)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME invest)
set(CPACK_PACKAGE_VENDOR "Invest")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Invest <invest@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "家庭理财的投资分析：投资明细、市值与年化收益率")
set(CPACK_PACKAGE_DESCRIPTION
    "Keeps a household's investments in one SQLite file and shows, for one investment or a group, the dated movements, the market value and the annualised money-weighted yield year by year, across currencies. Chinese user interface.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Library dependencies are read from the binaries by dpkg-shlibdeps (dpkg-dev; without it CPack
# quietly leaves them out, which scripts/check_package.sh refuses). What is loaded at run time is
# named here: the Qt platform plugins, Qt's own Chinese texts and a Chinese font; Qt Charts and Qt
# Svg (the chart pages) are named too, so that the package says what it draws with.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_LIBRARY_OUTPUT_DIRECTORY})
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n, fonts-wqy-zenhei, libqt6charts6, libqt6svg6")
set(CPACK_STRIP_FILES ON)
include(CPack)
