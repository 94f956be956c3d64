# Installs the library, its headers (subsystem folders kept), a CMake package and a
# pkg-config file, so that a host outside this tree builds against the installed files alone.
# The library alone is what a host runs with (component library); what it is built
# against is the component development (cmake/Packaging.cmake makes a package of each).
include(CMakePackageConfigHelpers)

include(cmake/PublicHeaders.cmake)

install(TARGETS qordataext EXPORT QorDataExtTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library NAMELINK_COMPONENT development
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT library)

# The installed copies name each other from include/ (cmake/RewriteHeader.cmake).
set(public_copies)
list(JOIN QORDATA_SUBSYSTEMS "|" subsystem_pattern)
foreach(header IN LISTS QORDATA_PUBLIC_HEADERS)
  set(copy ${CMAKE_CURRENT_BINARY_DIR}/public_include/qordata/${header})
  add_custom_command(OUTPUT ${copy}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${CMAKE_CURRENT_SOURCE_DIR}/${header} -DOUTPUT=${copy}
            "-DFOLDERS=${subsystem_pattern}" -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/RewriteHeader.cmake
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${header} ${CMAKE_CURRENT_SOURCE_DIR}/cmake/RewriteHeader.cmake
    VERBATIM)
  list(APPEND public_copies ${copy})
  get_filename_component(folder ${header} DIRECTORY)
  install(FILES ${copy} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/qordata/${folder} COMPONENT development)
endforeach()
add_custom_target(qordata_public_headers ALL DEPENDS ${public_copies})

install(EXPORT QorDataExtTargets NAMESPACE QorDataExt::
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/QorDataExt COMPONENT development)
configure_package_config_file(cmake/QorDataExtConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/QorDataExtConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/QorDataExt)
# A host asks find_package for the interface version it was written against.
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/QorDataExtConfigVersion.cmake
  VERSION ${QORDATA_LIBRARY_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/QorDataExtConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/QorDataExtConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/QorDataExt COMPONENT development)

# Relative to the .pc file, so the installed package can be moved as a whole.
file(RELATIVE_PATH QORDATA_PC_TO_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
configure_file(cmake/qordataext.pc.in ${CMAKE_CURRENT_BINARY_DIR}/qordataext.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/qordataext.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
  COMPONENT development)
