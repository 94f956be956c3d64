# Every fuzz input kept in the repository (the seed corpora and each input that
# once failed) replayed through the targets' own code, built like the other tests
# without libFuzzer, so that the normal test command catches a regression.
file(GLOB fuzz_replay_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/fuzz/*_fuzzer.cpp)
add_executable(qordata_fuzz_regressions ${fuzz_replay_sources}
  ${PROJECT_SOURCE_DIR}/fuzz/fuzz_support.cpp
  ${PROJECT_SOURCE_DIR}/fuzz/design_fuzz.cpp
  ${PROJECT_SOURCE_DIR}/fuzz/regression_test.cpp)
target_include_directories(qordata_fuzz_regressions PRIVATE ${PROJECT_SOURCE_DIR})
qordata_warnings(qordata_fuzz_regressions)
target_compile_definitions(qordata_fuzz_regressions PRIVATE QORDATA_FUZZ_DIR="${PROJECT_SOURCE_DIR}/fuzz")
target_link_libraries(qordata_fuzz_regressions PRIVATE qordata_core GTest::gtest qordata_test_main)
qordata_test_program(qordata_fuzz_regressions)
