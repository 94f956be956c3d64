# cmake -DCHECK=CheckInsides.cmake -DCXX=compiler -DNM=nm -DOUT=folder -P insides_fixture.cmake
# An installed tree that shows the store in each way the check knows (an include, a
# member of a store type, an exported bulk-memory function) beside names that only
# look alike: the check must fail and name each of the first, none of the second.
set(include ${OUT}/include)
file(REMOVE_RECURSE ${OUT})
file(WRITE ${include}/qordata/shows_store.h [=[
#pragma once
#include "qordata/framework/record_store.h"
class Shows {
  qordata::CIdIndex<int> m_ids;
};
]=])
file(WRITE ${include}/qordata/clean.h [=[
#pragma once
// A CRecordStoreLike and FreeBulkLike are other names; so is MyPrefetch.
class CRecordStoreLike {};
void MyPrefetch();
]=])
file(WRITE ${OUT}/library.cpp [=[
namespace qordata {
__attribute__((visibility("default"))) void* AllocateBulk(unsigned long) { return nullptr; }
}
__attribute__((visibility("default"))) void FreeBulkLike() {}
]=])
execute_process(COMMAND ${CXX} -shared -fPIC ${OUT}/library.cpp -o ${OUT}/libfixture.so RESULT_VARIABLE rc
  ERROR_VARIABLE error)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the fixture library did not build: ${error}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -DINCLUDE=${include} -DLIBRARY=${OUT}/libfixture.so -DNM=${NM}
  -P ${CHECK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(rc EQUAL 0)
  message(FATAL_ERROR "the check passed a tree that shows the store:\n${out}")
endif()
foreach(shown "shows_store.h: #include \"qordata/framework/record_store.h\"" "shows_store.h: qordata::CIdIndex<int> m_ids"
              "libfixture.so exports: [0-9a-f]+ T qordata::AllocateBulk")
  if(NOT out MATCHES "${shown}")
    message(FATAL_ERROR "the check did not name ${shown}:\n${out}")
  endif()
endforeach()
foreach(alike "clean.h" "FreeBulkLike")
  string(FIND "${out}" "${alike}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the check named ${alike}, which shows no store:\n${out}")
  endif()
endforeach()
message(STATUS "the check names every inside the fixture shows")
