# Debian packages of the installed components, made by `cpack -G DEB` in a Release
# build configured for /usr (scripts/package_linux.sh): the library under its
# soname, what a host builds against, the tool with its data, and the Python
# module where Debian's Python looks. Their versions are the library's; their
# dependencies come from the binaries (dpkg-shlibdeps). The Windows installer is
# made from an installed Windows package instead (scripts/package_msi.sh).
if(WIN32)
  return()
endif()
set(QORDATA_PACKAGER "QorDataExt developers <qordataext@example.org>")

# Every package carries the copyright and change log Debian asks for, in its own
# folder under share/doc.
string(TIMESTAMP QORDATA_PACKAGE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(READ ${PROJECT_SOURCE_DIR}/third_party/uplot/LICENSE uplot_licence)
string(STRIP "${uplot_licence}" uplot_licence)
string(REGEX REPLACE "\n\n" "\n.\n" uplot_licence "${uplot_licence}")
string(REGEX REPLACE "\n" "\n " QORDATA_UPLOT_LICENCE " ${uplot_licence}")
set(package_doc ${CMAKE_CURRENT_BINARY_DIR}/package_doc)
configure_file(packaging/copyright.in ${package_doc}/copyright @ONLY)
configure_file(packaging/changelog.in ${package_doc}/changelog @ONLY)
qordata_gzip(qordata_package_changelog ${package_doc}/changelog ${package_doc}/gz/changelog.gz)

set(QORDATA_DEB_COMPONENTS library development tool)
if(QORDATA_PYTHON)
  list(APPEND QORDATA_DEB_COMPONENTS python)
endif()
set(CPACK_DEBIAN_LIBRARY_PACKAGE_NAME libqordataext${QORDATA_LIBRARY_VERSION_MAJOR})
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libqordataext-dev)
set(CPACK_DEBIAN_TOOL_PACKAGE_NAME qordata)
set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-qordata)
foreach(component IN LISTS QORDATA_DEB_COMPONENTS)
  string(TOUPPER ${component} upper)
  install(FILES ${package_doc}/copyright ${package_doc}/gz/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${CPACK_DEBIAN_${upper}_PACKAGE_NAME} COMPONENT ${component})
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qordataext)
set(CPACK_PACKAGE_VERSION ${QORDATA_LIBRARY_VERSION})
set(CPACK_PACKAGE_CONTACT ${QORDATA_PACKAGER})
set(CPACK_COMPONENTS_ALL ${QORDATA_DEB_COMPONENTS})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
# A package built against this library may take any later one of the same soname.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS library)

set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_LIBRARY_DESCRIPTION "data module of a power-supply design application
The shared library QorDataExt: the component and rule databases, the
design document in its three file forms, design variables and units, user
preferences, diagnostics and the optimizer trace log, as the host of a
design application uses them.")
# The dynamic loader learns of the library through the trigger, not a script.
set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/library/triggers)

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "data module of a power-supply design application (development files)
The headers of the QorDataExt interface under /usr/include/qordata, its
CMake package (find_package(QorDataExt), target QorDataExt::qordataext)
and its pkg-config file (qordataext), for building a host against the
library.")

set(CPACK_DEBIAN_TOOL_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_TOOL_DESCRIPTION "tool for the databases and designs of a power-supply design application
qordata loads, inspects, packs and unpacks, compares and reports on the
database files of the QorDataExt data module, and converts, compares and
reports on its designs. It comes with a sample database folder and sample
designs under /usr/share/qordata, which it loads when no folder is given.")

set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
# The compiled module is built for one interpreter version; pandas and matplotlib
# serve data frames and plots only.
if(QORDATA_PYTHON)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  math(EXPR next_minor "${Python3_VERSION_MINOR} + 1")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
    "python3 (>= ${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR}), python3 (<< ${Python3_VERSION_MAJOR}.${next_minor})")
endif()
set(CPACK_DEBIAN_PYTHON_PACKAGE_SUGGESTS "python3-pandas, python3-matplotlib")
set(CPACK_DEBIAN_PYTHON_DESCRIPTION "data module of a power-supply design application (Python 3)
The package qordata: every database kind of the QorDataExt data module in
every form, designs in their three forms and the start-up load of a
database folder, from Debian's Python 3.")
# Debian's Python compiles the package's byte code at install and removes it
# before the package goes, so that nothing the package did not list is left.
set(CPACK_DEBIAN_PYTHON_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/python/postinst
  ${PROJECT_SOURCE_DIR}/packaging/python/prerm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
