// The test programs' shared precompiled headers are built with this file's target
// (quarven_test_headers in tests/CMakeLists.txt); the file itself has nothing to compile.
