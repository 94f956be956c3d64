# Turns resource files into byte arrays compiled into the library, so the module
# carries its template design and pictures without any file beside it.

# Appends to the list `out_var` a generated source for each file (in the calling
# folder's build folder) that registers the file's bytes under its name.
function(qordata_embed_files out_var)
  set(sources ${${out_var}})
  foreach(file IN LISTS ARGN)
    get_filename_component(name ${file} NAME)
    string(MAKE_C_IDENTIFIER ${name} symbol)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/embedded/${symbol}.cpp)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -DINPUT=${file} -DOUTPUT=${out} -DSYMBOL=${symbol} -DNAME=${name}
              -P ${PROJECT_SOURCE_DIR}/cmake/EmbedFile.cmake
      DEPENDS ${file} ${PROJECT_SOURCE_DIR}/cmake/EmbedFile.cmake
      COMMENT "Embedding ${name}")
    list(APPEND sources ${out})
  endforeach()
  set(${out_var} ${sources} PARENT_SCOPE)
endfunction()

set(QORDATA_EMBEDDED_SOURCES)
file(GLOB QORDATA_RESOURCE_FILES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/resources/*.udf
  ${CMAKE_CURRENT_SOURCE_DIR}/resources/*.bmp)
qordata_embed_files(QORDATA_EMBEDDED_SOURCES ${QORDATA_RESOURCE_FILES})
