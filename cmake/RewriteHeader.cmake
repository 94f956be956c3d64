# cmake -DINPUT=header -DOUTPUT=copy -DFOLDERS=<subsystem folders, |-separated> -P RewriteHeader.cmake
# In the tree, headers include each other by their path from the repository root
# ("platform/cstring.h"); installed, they live under include/qordata/, and a host
# has only include/ on its include path. The installed copy names them from there.
file(READ "${INPUT}" text)
string(REGEX REPLACE
  "#include \"((${FOLDERS})/[^\"]+)\""
  "#include \"qordata/\\1\"" text "${text}")
file(WRITE "${OUTPUT}.tmp" "${text}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
