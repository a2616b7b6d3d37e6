# cmake -DINPUT=<file> -DOUTPUT=<file.cpp> -DSYMBOL=<name> [-DTEXT=ON] -P EmbedFile.cmake
# Writes a C++ source that defines the file's bytes and their count:
#   binary: `const unsigned char SYMBOL[]` and `const std::size_t SYMBOL##Size`;
#   TEXT:   `const char SYMBOL[]`, NUL-terminated, and `SYMBOL##Size` without the NUL.
file(READ "${INPUT}" content HEX)
string(LENGTH "${content}" hexLength)
math(EXPR size "${hexLength} / 2")
if(TEXT)
  # One string literal of hex escapes, 32 bytes a line; each escape ends at the next backslash.
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" content "${content}")
  string(REGEX REPLACE "((\\\\x[0-9a-f][0-9a-f])(\\\\x[0-9a-f][0-9a-f])?(\\\\x[0-9a-f][0-9a-f])?(\\\\x[0-9a-f][0-9a-f])?(\\\\x[0-9a-f][0-9a-f])?(\\\\x[0-9a-f][0-9a-f])?(\\\\x[0-9a-f][0-9a-f])?(\\\\x[0-9a-f][0-9a-f])?)"
         "\"\\1\"\n" content "${content}")
  set(declaration "const char ${SYMBOL}[]")
  set(definition "const char ${SYMBOL}[] =\n${content}\"\";\n")
else()
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," content "${content}")
  set(declaration "const unsigned char ${SYMBOL}[]")
  set(definition "const unsigned char ${SYMBOL}[] = {${content}};\n")
endif()
file(WRITE "${OUTPUT}"
  "// Generated from ${INPUT}; do not edit.\n#include <cstddef>\n"
  "extern ${declaration};\nextern const std::size_t ${SYMBOL}Size;\n"
  "${definition}"
  "const std::size_t ${SYMBOL}Size = ${size};\n")
