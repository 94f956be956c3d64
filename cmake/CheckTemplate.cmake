# cmake -DPYTHON=python3 -DSOURCE=<tree> -DOUT=<scratch file> -P CheckTemplate.cmake
# The default template is committed as the bytes its generator writes: the two
# must not drift apart.
execute_process(COMMAND ${PYTHON} ${SOURCE}/scripts/make_template.py ${OUT} RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "scripts/make_template.py failed (${rc})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT} ${SOURCE}/resources/PSSDT.udf RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "resources/PSSDT.udf differs from what scripts/make_template.py writes")
endif()
