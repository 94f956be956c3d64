# The API reference: Doxygen over the installed public headers, with the file formats
# and the Python tutorial beside them. Built by the `docs` target (never by default)
# when Doxygen is there; installed under share/doc/qordata/html once built.
find_package(Doxygen)
find_package(Python3 COMPONENTS Interpreter)
if(NOT DOXYGEN_FOUND OR NOT Python3_Interpreter_FOUND)
  return()
endif()

set(QORDATA_DOCS_INCLUDE ${CMAKE_CURRENT_BINARY_DIR}/public_include)
set(QORDATA_DOCS_HEADERS ${QORDATA_DOCS_INCLUDE}/qordata)
set(QORDATA_DOCS_OUT ${CMAKE_CURRENT_BINARY_DIR}/docs)
set(QORDATA_DOCS_MAINPAGE ${QORDATA_DOCS_OUT}/reference.md)

# The layers' rows are the layout table of docs/layout.md, with each layer's headers beside.
file(STRINGS docs/layout.md layout_rows REGEX "^\\| `[a-z]+/` \\|")
set(QORDATA_DOCS_LAYERS)
foreach(folder IN LISTS QORDATA_SUBSYSTEMS)
  set(row)
  foreach(line IN LISTS layout_rows)
    if(line MATCHES "^\\| `${folder}/` \\| (.*) \\|$")
      set(row "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(headers)
  foreach(header IN LISTS QORDATA_PUBLIC_HEADERS)
    if(header MATCHES "^${folder}/")
      list(APPEND headers "qordata/${header}")
    endif()
  endforeach()
  list(JOIN headers ", " headers)
  string(APPEND QORDATA_DOCS_LAYERS "| `${folder}/` | ${row} | ${headers} |\n")
endforeach()
configure_file(docs/reference.md.in ${QORDATA_DOCS_MAINPAGE} @ONLY)
configure_file(docs/Doxyfile.in ${QORDATA_DOCS_OUT}/Doxyfile @ONLY)

add_custom_command(OUTPUT ${QORDATA_DOCS_OUT}/html/index.html
  COMMAND ${CMAKE_COMMAND} -E remove_directory ${QORDATA_DOCS_OUT}/html
  COMMAND Doxygen::doxygen ${QORDATA_DOCS_OUT}/Doxyfile
  DEPENDS qordata_public_headers ${public_copies} ${QORDATA_DOCS_MAINPAGE} ${QORDATA_DOCS_OUT}/Doxyfile
          docs/doxygen_filter.py docs/formats.md docs/python.md CHANGELOG.md
  WORKING_DIRECTORY ${QORDATA_DOCS_OUT}
  COMMENT "Building the API reference"
  VERBATIM)
add_custom_target(docs DEPENDS ${QORDATA_DOCS_OUT}/html/index.html)
install(DIRECTORY ${QORDATA_DOCS_OUT}/html/ DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/qordata/html OPTIONAL
        COMPONENT development)
