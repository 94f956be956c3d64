# qordata_test_program(TARGET [TESTS_A_PIECE N] [ENVIRONMENT VAR=VALUE...])
#
# Makes TARGET a GoogleTest program of the test command. GoogleTest's header costs a
# test file more to parse than the file's own code, so it is parsed once for the
# program. The program is registered with CTest a suite at a time rather than a
# test at a time: every registered test is a start of the program, and a start of a
# sanitized program, or of any program under Wine, costs more than most of its
# tests. A suite of many tests is cut into pieces so that the pieces still spread
# over the cores: 16 tests a piece, fewer (TESTS_A_PIECE) for a program whose
# tests take seconds each. The CTest test of a whole suite is named after it ("Suite",
# "Kinds/Suite", "Suite/0"), a piece after its suite and number ("Suite#2"). The
# list is taken from the built program, as GoogleTest's own discovery does, so a new
# test needs no change here.
set(QORDATA_TEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/TestSuitesList.cmake)

function(qordata_test_program target)
  cmake_parse_arguments(arg "" "TESTS_A_PIECE" "ENVIRONMENT" ${ARGN})
  if(NOT arg_TESTS_A_PIECE)
    set(arg_TESTS_A_PIECE 16)
  endif()
  target_precompile_headers(${target} PRIVATE <gtest/gtest.h>)
  set(listed "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  set(includer "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} "-DPROGRAM=$<TARGET_FILE:${target}>" "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}"
            "-DOUTPUT=${listed}" "-DTESTS_A_PIECE=${arg_TESTS_A_PIECE}" -P ${QORDATA_TEST_SUITES_SCRIPT}
    BYPRODUCTS ${listed}
    VERBATIM)
  # The listing names its tests in qordata_listed_tests; what they all share is set here.
  set(properties "WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==]")
  if(arg_ENVIRONMENT)
    string(APPEND properties " ENVIRONMENT [==[${arg_ENVIRONMENT}]==]")
  endif()
  file(WRITE "${includer}"
       "if(EXISTS [==[${listed}]==])\n"
       "  include([==[${listed}]==])\n"
       "  set_tests_properties(\${qordata_listed_tests} PROPERTIES ${properties})\n"
       "else()\n"
       "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
       "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${includer}")
endfunction()
