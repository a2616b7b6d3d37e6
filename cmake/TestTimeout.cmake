# A longer time limit for one test found by gtest_discover_tests: quarven_test_timeout(<program> <Suite.Test>
# <seconds>) in the test folder's CMakeLists. The limit is set once the program's tests are found.
function(quarven_test_timeout program test seconds)
  string(MAKE_C_IDENTIFIER "${test}" slug)
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${program}_timeout_${slug}.cmake)
  file(WRITE ${file}
       "list(FIND ${program}_TESTS ${test} quarven_timeout_at)\n"
       "if(NOT quarven_timeout_at EQUAL -1)\n"
       "  set_tests_properties(${test} PROPERTIES TIMEOUT ${seconds})\n"
       "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
endfunction()
