# Install rules and the Debian package (tools/make-package.sh runs CPack on the build tree).
# Only the two programs and their desktop integration are installed; tests, benchmarks and
# fuzz targets stay in the build tree.
include(GNUInstallDirs)

set(_pkg ${PRAVEX_ROOT}/packaging)

install(TARGETS pravex-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET pravex)
  install(TARGETS pravex RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${_pkg}/pravex.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${_pkg}/org.vantor.pravex.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${_pkg}/pravex-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME pravex.xml)
  install(FILES ${_pkg}/icons/pravex.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  install(FILES ${_pkg}/icons/pravex-48.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps
          RENAME pravex.png)
  install(FILES ${_pkg}/icons/pravex-256.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps
          RENAME pravex.png)
endif()
install(FILES ${_pkg}/completions/pravex-cli DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${_pkg}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/pravex)

# Debian wants the changelog and man pages compressed reproducibly (no name, no time stamp
# in the gzip header).
find_program(GZIP_EXECUTABLE gzip REQUIRED)
set(_gz_dir ${CMAKE_BINARY_DIR}/packaging)
set(_gz_files)
foreach(_src changelog man/pravex.1 man/pravex-cli.1)
  get_filename_component(_name ${_src} NAME)
  set(_gz ${_gz_dir}/${_name}.gz)
  add_custom_command(OUTPUT ${_gz}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${_gz_dir}
                     COMMAND ${GZIP_EXECUTABLE} -9n -c ${_pkg}/${_src} > ${_gz}
                     DEPENDS ${_pkg}/${_src} VERBATIM)
  list(APPEND _gz_files ${_gz})
endforeach()
add_custom_target(pravex_package_files ALL DEPENDS ${_gz_files})
install(FILES ${_gz_dir}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/pravex)
install(FILES ${_gz_dir}/pravex-cli.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
if(TARGET pravex)
  install(FILES ${_gz_dir}/pravex.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

set(CPACK_PACKAGE_NAME pravex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Pravex developers")
set(CPACK_PACKAGE_CONTACT "Pravex developers <pravex@vantor.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "review neurofeedback sessions: EEG and clinician actions")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${_pkg}/description.txt)
# The control file's long description is given as it stands: left to read the description
# file itself, CPack's DEB generator writes it XML-escaped ("client&apos;s").
file(READ ${_pkg}/description.txt _long_description)
string(STRIP "${_long_description}" _long_description)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${_long_description}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY pravex)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://vantor.example/pravex)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                                WORLD_READ WORLD_EXECUTE)
include(CPack)
