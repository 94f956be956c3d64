# cmake -DINCLUDE=<installed include folder> [-DLIBRARY=<installed library> -DNM=<nm>] -P CheckInsides.cmake
# The installed interface shows nothing of how the databases keep their records: no
# installed header includes or names the record store, its indexes, the record
# arena, bulk memory or the prefetch hints, and the library (when given) exports none
# of their names. What a host compiled then never changes with the storage.
set(insides
  CRecordStore CIdIndex CNameIndex CObjectSet CNoNameScope CIdKeyedTraits CIdNamedTraits CRecordArena
  BulkVector BulkString BulkBytes CBulkAllocator CBulkRelease AllocateBulk AllocateBulkBytes FreeBulk
  BeginBulkLoad KeptBulkBytes CKeepNoBulk kLargePageBytes Prefetch PrefetchForWrite
  "record_store\\.h" "id_index\\.h" "name_index\\.h" "object_set\\.h" "record_arena\\.h" "large_pages\\.h"
  "prefetch\\.h" "xmmintrin\\.h")
list(JOIN insides "|" alternatives)

set(shown)
# Appends "<where>: <text>" to `shown` for each of `lines` that names one of the
# insides as a whole word.
function(find_insides where lines)
  set(found ${shown})
  foreach(line IN LISTS lines)
    if(" ${line} " MATCHES "[^A-Za-z0-9_](${alternatives})[^A-Za-z0-9_]")
      string(STRIP "${line}" text)
      list(APPEND found "${where}: ${text}")
    endif()
  endforeach()
  set(shown ${found} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE headers RELATIVE "${INCLUDE}" "${INCLUDE}/*")
if(headers STREQUAL "")
  message(FATAL_ERROR "no installed header under ${INCLUDE}")
endif()
foreach(header IN LISTS headers)
  file(STRINGS "${INCLUDE}/${header}" lines REGEX "(${alternatives})")
  find_insides("${header}" "${lines}")
endforeach()

if(DEFINED LIBRARY)
  execute_process(COMMAND ${NM} -D --defined-only -C "${LIBRARY}" RESULT_VARIABLE rc OUTPUT_VARIABLE exported
    ERROR_VARIABLE error)
  if(NOT rc EQUAL 0 OR exported STREQUAL "")
    message(FATAL_ERROR "${NM} could not list what ${LIBRARY} exports: ${error}")
  endif()
  string(REPLACE ";" "," exported "${exported}")
  string(REPLACE "\n" ";" exported "${exported}")
  get_filename_component(library_name "${LIBRARY}" NAME)
  find_insides("${library_name} exports" "${exported}")
endif()

if(shown)
  list(JOIN shown "\n  " shown)
  message(FATAL_ERROR "the installed interface shows the store's insides:\n  ${shown}")
endif()
