# cmake -DROOT=<tree> -DLAYERS=<layers, bottom to top, comma-separated> -P CheckLayers.cmake
# The layers (QORDATA_LAYERS of the top CMakeLists.txt), bottom to top; a layer
# is one folder, or folders side by side joined by '|' ("cli|python"). A file may
# include headers of its own folder and of the layers below it, never of a layer
# above, nor of a folder beside its own: what sits low must build and make sense
# without what is built on it, and two front ends must each stand on the layers
# below alone. Tests beside the code (*_test.cpp) may reach higher, to walk a
# path end to end, and so may the test support beside them (*_test_support.h);
# test support under tests/ is for tests only.
string(REPLACE "," ";" layers "${LAYERS}")

# The level of each folder: its layer's position in the list.
set(level 0)
set(folders)
foreach(layer IN LISTS layers)
  string(REPLACE "|" ";" side_by_side "${layer}")
  foreach(folder IN LISTS side_by_side)
    set(level_of_${folder} ${level})
    list(APPEND folders ${folder})
  endforeach()
  math(EXPR level "${level} + 1")
endforeach()

# The folders below `own_level`, for the message, comma-separated.
function(folders_below own_level out)
  set(below)
  foreach(folder IN LISTS folders)
    if(level_of_${folder} LESS own_level)
      list(APPEND below ${folder})
    endif()
  endforeach()
  list(JOIN below ", " below)
  if(below STREQUAL "")
    set(below "nothing")
  endif()
  set(${out} "${below}" PARENT_SCOPE)
endfunction()

set(violations)
foreach(layer IN LISTS folders)
  set(own ${level_of_${layer}})
  file(GLOB_RECURSE files RELATIVE "${ROOT}" "${ROOT}/${layer}/*.h" "${ROOT}/${layer}/*.cpp")
  foreach(file IN LISTS files)
    if(file MATCHES "(_test\\.cpp|_test_support\\.h)$")
      continue()
    endif()
    file(STRINGS "${ROOT}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" included "${line}")
      string(REGEX MATCH "^[^/]+" folder "${included}")
      if(folder STREQUAL "tests")
        list(APPEND violations "${file} includes \"${included}\": test support is only for tests")
        continue()
      endif()
      if(NOT DEFINED level_of_${folder})
        continue()
      endif()
      set(theirs ${level_of_${folder}})
      if(theirs GREATER own)
        folders_below(${own} allowed)
        list(APPEND violations
          "${file} includes \"${included}\": ${layer}/ may include only ${layer}/ and the layers below it (${allowed})")
      elseif(theirs EQUAL own AND NOT folder STREQUAL layer)
        list(APPEND violations
          "${file} includes \"${included}\": ${layer}/ and ${folder}/ stand side by side, neither includes the other")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "includes across the layers:\n  ${text}")
endif()
message(STATUS "layers: every include goes down")
