# qordata_gzip(TARGET INPUT OUTPUT): OUTPUT is INPUT compressed as Debian keeps
# manual pages and change logs (gzip -9n: no name, no time, so the same input
# always gives the same bytes), made by TARGET, which every build makes.
function(qordata_gzip target input output)
  get_filename_component(name ${output} NAME_WLE)
  get_filename_component(folder ${output} DIRECTORY)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E copy ${input} ${folder}/${name}
    COMMAND gzip -9nf ${folder}/${name}
    DEPENDS ${input}
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${output})
endfunction()
