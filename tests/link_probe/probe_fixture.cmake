# cmake -DPYTHON=python -DGENERATOR=generate_probe.py -DCXX=compiler -DOUT=folder -P probe_fixture.cmake
# Headers of declarations that nothing defines: the probe generated from them must
# fail to link, and the linker must name each declaration.
set(include ${OUT}/include)
file(REMOVE_RECURSE ${OUT})
file(WRITE ${include}/qordata/QorDataExt.h [=[
#pragma once
#include "qordata/parts/shown.h"
namespace helpers {
int Helper(int value);
}
int Free(const char* format, ...);
extern int g_count;
]=])
file(WRITE ${include}/qordata/parts/shown.h [=[
#pragma once
class Shown {
 public:
  explicit Shown(int value);
  virtual ~Shown();
  void Member() const;
  virtual int Virtual();
  static int Static(double value);
  static int s_count;
  Shown& operator<<(const char* text);
  int Inline() const { return 1; }
  void Deleted() = delete;

 protected:
  void Guarded();

 private:
  void Hidden();
};
class Abstract {
 public:
  Abstract();
  virtual void Pure() = 0;
};
]=])
execute_process(COMMAND ${PYTHON} ${GENERATOR} ${include} ${OUT}/probe.cpp RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "no probe was generated from the fixture")
endif()
execute_process(COMMAND ${CXX} -std=c++17 -I${include} ${OUT}/probe.cpp -o ${OUT}/probe
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(rc EQUAL 0)
  message(FATAL_ERROR "the probe linked although nothing defines its declarations")
endif()
foreach(name "helpers::Helper(int)" "Free(char const*, ...)" "g_count" "Shown::Shown(int)" "Shown::~Shown()"
             "Shown::Member() const" "Shown::Virtual()" "Shown::Static(double)" "Shown::s_count"
             "Shown::operator<<(char const*)" "Shown::Guarded()")
  string(FIND "${out}" "${name}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the link did not name ${name}:\n${out}")
  endif()
endforeach()
# What has nothing to link, or may not be named from outside, is left out.
foreach(name "Shown::Inline" "Shown::Deleted" "Shown::Hidden" "Abstract::Abstract" "Abstract::Pure")
  string(FIND "${out}" "${name}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the link named ${name}:\n${out}")
  endif()
endforeach()
