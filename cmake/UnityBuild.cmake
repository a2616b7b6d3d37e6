# Unity (jumbo) builds (QUARVEN_UNITY): each target's files are compiled in groups, one translation unit a
# group, so the headers they all include (the engine's, Google Test, the standard library's) are parsed
# once a group instead of once a file.
#
# Where a group ends depends on its last file's name alone (a hash of it), not on the files' count or
# positions: a new file joins one group (or splits it in two) and leaves every other group as it was, so a
# file added elsewhere never brings two old files together. A clash of file-local names between two files
# of one group fails the compile naming both files; mend it by giving the helpers distinct names or a
# namespace named after their file. A file that must be its own translation unit (it defines a macro that
# changes a header, say) gets SKIP_UNITY_BUILD_INCLUSION where its target is declared.

# quarven_unity_ends_group(<variable> <file>): TRUE when <file> is the last of its group. About one file in
# QUARVEN_UNITY_GROUP_SIZE ends a group.
function(quarven_unity_ends_group variable file)
  get_filename_component(name ${file} NAME)
  string(MD5 hash "${name}")
  string(SUBSTRING "${hash}" 0 6 head)
  math(EXPR value "0x${head} % ${QUARVEN_UNITY_GROUP_SIZE}")
  if(value EQUAL 0)
    set(${variable} TRUE PARENT_SCOPE)
  else()
    set(${variable} FALSE PARENT_SCOPE)
  endif()
endfunction()

# The X11 headers define macros (None, Status, Bool, True, Success, ...) that break any header included
# after them, so a file that includes them, directly or through a header of ours, stays its own
# translation unit. quarven_unity_x11_headers(<variable>): our headers that include them.
function(quarven_unity_x11_headers variable)
  file(GLOB_RECURSE headers ${PROJECT_SOURCE_DIR}/src/*.h ${PROJECT_SOURCE_DIR}/tests/*.h
       ${PROJECT_SOURCE_DIR}/tools/*.h ${PROJECT_SOURCE_DIR}/bench/*.h)
  set(found)
  set(others)
  foreach(header IN LISTS headers)
    file(STRINGS ${header} direct REGEX "^#include <(X11/|GL/glx[.]h)")
    if(direct)
      list(APPEND found ${header})
    else()
      list(APPEND others ${header})
    endif()
  endforeach()
  # Then the headers that include one of those, until no more are found.
  set(more TRUE)
  while(more)
    set(more FALSE)
    set(remaining)
    foreach(header IN LISTS others)
      quarven_unity_includes_any(hit ${header} "${found}")
      if(hit)
        list(APPEND found ${header})
        set(more TRUE)
      else()
        list(APPEND remaining ${header})
      endif()
    endforeach()
    set(others ${remaining})
  endwhile()
  set(${variable} ${found} PARENT_SCOPE)
endfunction()

# quarven_unity_includes_any(<variable> <file> <headers>): TRUE when <file> includes the X11 headers or
# names one of <headers> in a quoted include (a path that ends the header's path).
function(quarven_unity_includes_any variable file headers)
  set(${variable} FALSE PARENT_SCOPE)
  file(STRINGS ${file} lines REGEX "^#include [<\"]")
  foreach(line IN LISTS lines)
    if(line MATCHES "^#include <(X11/|GL/glx[.]h)")
      set(${variable} TRUE PARENT_SCOPE)
      return()
    endif()
    if(line MATCHES "^#include \"([^\"]+)\"")
      set(included "/${CMAKE_MATCH_1}")
      string(LENGTH "${included}" length)
      foreach(header IN LISTS headers)
        string(LENGTH "${header}" header_length)
        if(header_length LESS length)
          continue()
        endif()
        math(EXPR start "${header_length} - ${length}")
        string(SUBSTRING "${header}" ${start} -1 tail)
        if(tail STREQUAL included)
          set(${variable} TRUE PARENT_SCOPE)
          return()
        endif()
      endforeach()
    endif()
  endforeach()
endfunction()

# quarven_unity_target(<target>): the target's C++ files, in the order of their names, in groups.
function(quarven_unity_target target)
  quarven_target_cpp_files(sources ${target})
  set(files)
  foreach(source IN LISTS sources)
    get_source_file_property(skip ${source} TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
    if(skip)
      continue()
    endif()
    quarven_unity_includes_any(x11 ${source} "${QUARVEN_UNITY_X11_HEADERS}")
    if(x11)
      set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      continue()
    endif()
    list(APPEND files ${source})
  endforeach()
  list(LENGTH files count)
  if(count LESS 2)
    return()
  endif()
  list(SORT files)
  set(group 0)
  set(size 0)
  foreach(file IN LISTS files)
    set_source_files_properties(${file} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP "${target}_${group}")
    math(EXPR size "${size} + 1")
    quarven_unity_ends_group(ends ${file})
    # A run of names none of which ends a group is cut at four times the mean size, so that no group
    # grows into one long compile that the others wait for.
    if(ends OR size GREATER_EQUAL QUARVEN_UNITY_GROUP_LIMIT)
      math(EXPR group "${group} + 1")
      set(size 0)
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()

# quarven_unity_directory(<directory>): every compiled target declared in the directory and below it.
function(quarven_unity_directory directory)
  if(NOT DEFINED QUARVEN_UNITY_X11_HEADERS)
    quarven_unity_x11_headers(QUARVEN_UNITY_X11_HEADERS)
  endif()
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      quarven_unity_target(${target})
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    quarven_unity_directory(${subdirectory})
  endforeach()
endfunction()
