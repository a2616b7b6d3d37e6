# Precompiled headers: most of a file's compile time went to parsing the same big headers again (Google
# Test in every test file, the engine's headers in the drawing libraries, the standard library everywhere).
# They pay with clang; gcc's precompiled headers are so large that loading them for each file took longer
# than parsing the headers (a test program's files: 52 s against 45 s), so gcc builds go without.
# QUARVEN_PCH=OFF builds without them with clang too (to check that every file includes what it uses).
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  option(QUARVEN_PCH "Precompile the headers most files of a program or library include" ON)
else()
  option(QUARVEN_PCH "Precompile the headers most files of a program or library include" OFF)
endif()

# The standard headers most files include.
set(QUARVEN_PCH_STANDARD_HEADERS <string> <vector> <cmath> <memory> <algorithm> <functional> <map>
    <cstdint> <cstdio> <utility>)

# quarven_pch_cache(<target>): a compiler cache keeps its hits for a target with a precompiled header only
# when told to overlook the header's time stamps and defines (and clang writes no time stamp into it), so
# that a second clone on the same machine still compiles only what changed.
function(quarven_pch_cache target)
  if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
    set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER
      "${CMAKE_COMMAND};-E;env;CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime;${CMAKE_CXX_COMPILER_LAUNCHER}")
  endif()
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
endfunction()

# quarven_precompile(<target> <header>...): the target's files are compiled with these headers parsed once.
function(quarven_precompile target)
  if(QUARVEN_PCH)
    target_precompile_headers(${target} PRIVATE ${ARGN})
    quarven_pch_cache(${target})
  endif()
endfunction()

# quarven_precompile_shared(<target> <holder>): the target's files are compiled with the precompiled
# headers of another target, the holder, which must be compiled with the same options (the target may
# define more macros). The test programs share one, instead of precompiling the same headers each.
function(quarven_precompile_shared target holder)
  if(QUARVEN_PCH)
    target_precompile_headers(${target} REUSE_FROM ${holder})
    quarven_pch_cache(${target})
  endif()
endfunction()

# quarven_target_cpp_files(<variable> <target>): the target's .cpp files that are there at configure
# time, as absolute paths.
function(quarven_target_cpp_files variable target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(files)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "[.]cpp$" OR source MATCHES "^\\$<")
      continue()
    endif()
    if(NOT IS_ABSOLUTE ${source})
      set(source ${source_dir}/${source})
    endif()
    if(EXISTS ${source})
      list(APPEND files ${source})
    endif()
  endforeach()
  set(${variable} ${files} PARENT_SCOPE)
endfunction()

# quarven_precompile_engine_libraries(<folder>...): every static library of these source folders of which
# at least a third of the files include the engine's headers gets the engine and the standard headers
# precompiled. Found from the files themselves, so a new library or file needs no entry anywhere.
function(quarven_precompile_engine_libraries)
  foreach(folder IN LISTS ARGN)
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(NOT type STREQUAL "STATIC_LIBRARY")
        continue()
      endif()
      get_target_property(source_dir ${target} SOURCE_DIR)
      quarven_target_cpp_files(sources ${target})
      set(files 0)
      set(engine 0)
      foreach(source IN LISTS sources)
        math(EXPR files "${files} + 1")
        get_filename_component(header ${source} NAME_WLE)
        set(look ${source})
        if(EXISTS ${source_dir}/${header}.h)
          list(APPEND look ${source_dir}/${header}.h)
        endif()
        foreach(file IN LISTS look)
          file(STRINGS ${file} includes REGEX "^#include <(irrlicht|I[A-Z][A-Za-z]*|S[A-Z][A-Za-z]*|rect|vector[23]d)[.]h>")
          if(includes)
            math(EXPR engine "${engine} + 1")
            break()
          endif()
        endforeach()
      endforeach()
      if(files GREATER 0 AND engine GREATER 0)
        math(EXPR third "(${files} + 2) / 3")
        if(NOT engine LESS third)
          quarven_precompile(${target} <irrlicht.h> ${QUARVEN_PCH_STANDARD_HEADERS})
        endif()
      endif()
    endforeach()
  endforeach()
endfunction()
