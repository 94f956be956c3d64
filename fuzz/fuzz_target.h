// How a fuzz target is declared. Each target is one reader of outside data fed
// with arbitrary bytes; it must return normally for every input.
//
// Built for libFuzzer (QORDATA_LIBFUZZER defined), QORDATA_FUZZ_TARGET(name)
// defines the fuzzer's entry point. Built without it, the same body becomes a
// function registered under `name`, so that the normal tests can replay every
// input that ever failed (see regression_test.cpp) without libFuzzer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

using FuzzTargetFunction = void (*)(const uint8_t* data, size_t size);

// Every target of the replay build, by name.
std::map<std::string, FuzzTargetFunction>& FuzzTargets();

// Records `function` under `name`; true, so that it can initialise a constant.
bool RegisterFuzzTarget(const char* name, FuzzTargetFunction function);

#ifdef QORDATA_LIBFUZZER
#define QORDATA_FUZZ_TARGET(name)                                       \
  static void FuzzTarget_##name(const uint8_t* data, size_t size);      \
  extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { \
    FuzzTarget_##name(data, size);                                      \
    return 0;                                                           \
  }                                                                     \
  static void FuzzTarget_##name(const uint8_t* data, size_t size)
#else
#define QORDATA_FUZZ_TARGET(name)                                                            \
  static void FuzzTarget_##name(const uint8_t* data, size_t size);                           \
  [[maybe_unused]] static const bool kRegistered_##name = RegisterFuzzTarget(#name, FuzzTarget_##name); \
  static void FuzzTarget_##name(const uint8_t* data, size_t size)
#endif
