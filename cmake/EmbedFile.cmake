# cmake -DINPUT=file -DOUTPUT=file.cpp -DSYMBOL=id -DNAME=name -P EmbedFile.cmake
# Registers the file's bytes under its name with the embedded-resource index.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" hex_len)
math(EXPR size "${hex_len} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE ${OUTPUT} "// Generated from ${NAME}; edit the source file, not this one.\n"
  "#include \"platform/embedded_resource.h\"\n"
  "namespace {\n"
  "const unsigned char kBytes[${size} + 1] = {\n${bytes}0};\n"
  "const qordata::EmbeddedResourceRegistration kRegistration(\"${NAME}\", kBytes, ${size});\n"
  "}  // namespace\n")
