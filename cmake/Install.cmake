# Installs the library, its headers (subsystem folders kept), a CMake package and a
# pkg-config file, so that a host outside this tree builds against the installed files alone.
include(CMakePackageConfigHelpers)

install(TARGETS qordataext EXPORT QorDataExtTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/qordata)

install(FILES QorDataExt.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/qordata)
foreach(dir IN LISTS QORDATA_SUBSYSTEMS)
  install(DIRECTORY ${dir}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/qordata/${dir}
    FILES_MATCHING PATTERN "*.h")
endforeach()

install(EXPORT QorDataExtTargets NAMESPACE QorDataExt::
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/QorDataExt)
configure_package_config_file(cmake/QorDataExtConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/QorDataExtConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/QorDataExt)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/QorDataExtConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/QorDataExtConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/QorDataExtConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/QorDataExt)

# Relative to the .pc file, so the installed package can be moved as a whole.
file(RELATIVE_PATH QORDATA_PC_TO_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
configure_file(cmake/qordataext.pc.in ${CMAKE_CURRENT_BINARY_DIR}/qordataext.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/qordataext.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
