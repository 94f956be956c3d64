# cmake -DPROGRAM=<test program> [-DEMULATOR=<runner>] -DOUTPUT=<file> -P TestSuitesList.cmake
# Lists a GoogleTest program's tests and writes the CTest file that runs them a
# suite, or a piece of a large suite, at a time (cmake/TestPrograms.cmake).

# The most tests one start runs: enough that a start's cost is spread, few enough
# that the largest suites still share the cores.
set(tests_a_piece 16)

set(runner "")
foreach(word IN LISTS EMULATOR ITEMS ${PROGRAM})
  string(APPEND runner " [==[${word}]==]")
endforeach()
execute_process(COMMAND ${EMULATOR} ${PROGRAM} --gtest_list_tests
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 120)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${status}):\n${listing}${errors}")
endif()

# A suite line is "Suite." or "Suite.  # TypeParam = ...", a test line "  Test" or
# "  Test  # GetParam() = ..."; a Windows program ends its lines with CR LF.
string(REPLACE "\r" "" listing "${listing}")
string(REPLACE ";" "," listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites)
set(suite)
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.")
    set(suite ${CMAKE_MATCH_1})
    list(APPEND suites ${suite})
    set(tests_of_${suite})
  elseif(suite AND line MATCHES "^  ([^ ]+)")
    list(APPEND tests_of_${suite} ${CMAKE_MATCH_1})
  endif()
endforeach()
if(NOT suites)
  message(FATAL_ERROR "${PROGRAM} lists no tests")
endif()

set(script "")
set(names "")
macro(add_suite_test name filter)
  string(APPEND script "add_test([==[${name}]==]${runner} [==[--gtest_filter=${filter}]==])\n")
  string(APPEND names " [==[${name}]==]")
endmacro()
foreach(suite IN LISTS suites)
  list(LENGTH tests_of_${suite} count)
  if(count LESS_EQUAL tests_a_piece)
    add_suite_test("${suite}" "${suite}.*")
    continue()
  endif()
  # Pieces of about equal size, so that no piece is a tail of one or two tests.
  math(EXPR pieces "(${count} + ${tests_a_piece} - 1) / ${tests_a_piece}")
  foreach(piece RANGE 1 ${pieces})
    math(EXPR first "(${piece} - 1) * ${count} / ${pieces}")
    math(EXPR end "${piece} * ${count} / ${pieces} - 1")
    set(filter "")
    foreach(index RANGE ${first} ${end})
      list(GET tests_of_${suite} ${index} test)
      list(APPEND filter "${suite}.${test}")
    endforeach()
    list(JOIN filter ":" filter)
    add_suite_test("${suite}#${piece}" "${filter}")
  endforeach()
endforeach()
file(WRITE "${OUTPUT}" "${script}set(qordata_listed_tests${names})\n")
