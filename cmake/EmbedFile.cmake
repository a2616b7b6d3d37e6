# cmake -DINPUT=<file> -DOUTPUT=<file.cpp> -DSYMBOL=<name> [-DTEXT=ON] -P EmbedFile.cmake
# Writes a C++ source that defines the file's bytes and their count:
#   binary: `const unsigned char SYMBOL[]` and `const std::size_t SYMBOL##Size`;
#   TEXT:   `const char SYMBOL[]`, NUL-terminated, and `SYMBOL##Size` without the NUL.
# Binary files are taken in by the assembler's .incbin (GNU as and clang's integrated assembler, ELF
# targets) from INPUT's absolute path: a 2 MB grid written as a C++ array of numbers took about 25 s
# to generate and compile, .incbin takes well under a second. The object file must be rebuilt when
# INPUT changes (the compiler does not see that dependency): give it OBJECT_DEPENDS on INPUT.
if(TEXT)
  file(READ "${INPUT}" content HEX)
  string(LENGTH "${content}" hexLength)
  math(EXPR size "${hexLength} / 2")
  # One string literal of hex escapes, 32 bytes a line; each escape ends at the next backslash.
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" content "${content}")
  string(REGEX REPLACE "((\\\\x[0-9a-f][0-9a-f])(\\\\x[0-9a-f][0-9a-f])?(\\\\x[0-9a-f][0-9a-f])?(\\\\x[0-9a-f][0-9a-f])?(\\\\x[0-9a-f][0-9a-f])?(\\\\x[0-9a-f][0-9a-f])?(\\\\x[0-9a-f][0-9a-f])?(\\\\x[0-9a-f][0-9a-f])?)"
         "\"\\1\"\n" content "${content}")
  set(declaration "const char ${SYMBOL}[]")
  set(definition "const char ${SYMBOL}[] =\n${content}\"\";\n")
else()
  get_filename_component(path "${INPUT}" ABSOLUTE)
  if(path MATCHES "[\"\\\\]")
    message(FATAL_ERROR "EmbedFile: the path of ${INPUT} has a quote or a backslash")
  endif()
  file(SIZE "${path}" size)
  set(declaration "const unsigned char ${SYMBOL}[]")
  string(CONCAT definition
    "__asm__(\".section .rodata\\n\"\n"
    "        \".global ${SYMBOL}\\n\"\n"
    "        \".type ${SYMBOL}, @object\\n\"\n"
    "        \".balign 16\\n\"\n"
    "        \"${SYMBOL}:\\n\"\n"
    "        \".incbin \\\"${path}\\\"\\n\"\n"
    "        \".size ${SYMBOL}, . - ${SYMBOL}\\n\"\n"
    "        \".previous\\n\");\n")
endif()
file(WRITE "${OUTPUT}"
  "// Generated from ${INPUT}; do not edit.\n#include <cstddef>\n"
  "extern ${declaration};\nextern const std::size_t ${SYMBOL}Size;\n"
  "${definition}"
  "const std::size_t ${SYMBOL}Size = ${size};\n")
