# Helpers shared by every area of the tree.

# os2_add_test(<name> <sources...>): a GoogleTest executable linked against the
# platform, registered with CTest test by test.
function(os2_add_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE os2 GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "OS2_BUILD_DIR=${PROJECT_BINARY_DIR};OS2_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
