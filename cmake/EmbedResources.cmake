# Turns resource files into byte arrays compiled into the library, so the module
# carries its template design and pictures without any file beside it.
set(QORDATA_EMBEDDED_SOURCES)
file(GLOB QORDATA_RESOURCE_FILES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/resources/*.udf
  ${CMAKE_CURRENT_SOURCE_DIR}/resources/*.bmp)
foreach(res IN LISTS QORDATA_RESOURCE_FILES)
  get_filename_component(res_name ${res} NAME)
  string(MAKE_C_IDENTIFIER ${res_name} res_symbol)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/embedded/${res_symbol}.cpp)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${res} -DOUTPUT=${out} -DSYMBOL=${res_symbol} -DNAME=${res_name}
            -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/EmbedFile.cmake
    DEPENDS ${res} ${CMAKE_CURRENT_SOURCE_DIR}/cmake/EmbedFile.cmake
    COMMENT "Embedding ${res_name}")
  list(APPEND QORDATA_EMBEDDED_SOURCES ${out})
endforeach()
