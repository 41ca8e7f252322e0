# Helpers shared by every area of the tree.

# os2_add_test(<name> <sources...>): a GoogleTest executable linked against the
# platform, registered with CTest test by test.
function(os2_add_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE os2 GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "OS2_BUILD_DIR=${PROJECT_BINARY_DIR}"
               ENVIRONMENT_MODIFICATION "OS2_SOURCE_DIR=set:${PROJECT_SOURCE_DIR}")
endfunction()

# os2_add_resources(<target> <script.rc> [DEPENDS <target-or-file>...]): compiles
# the resource script with tools/rc at build time and adds the generated source
# to the target. Files named in the script are looked up beside the script,
# then in the target's source folder, then beside the outputs of the DEPENDS
# targets (so "RESOURCE 300 5801 \"unpack\"" finds the built unpack program).
function(os2_add_resources target script)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  get_filename_component(script_path ${script} ABSOLUTE)
  get_filename_component(script_name ${script} NAME_WE)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}_${script_name}_resources.cpp)
  set(search -I ${CMAKE_CURRENT_SOURCE_DIR})
  set(depends)
  foreach(dep IN LISTS ARG_DEPENDS)
    if(TARGET ${dep})
      list(APPEND search -I $<TARGET_FILE_DIR:${dep}>)
      list(APPEND depends ${dep} $<TARGET_FILE:${dep}>)
    else()
      get_filename_component(dep_path ${dep} ABSOLUTE)
      list(APPEND depends ${dep_path})
    endif()
  endforeach()
  add_custom_command(OUTPUT ${output}
    COMMAND rc ${search} --depfile ${output}.d -o ${output} ${script_path}
    DEPENDS rc ${script_path} ${depends}
    DEPFILE ${output}.d
    COMMENT "Compiling resources ${script}"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
endfunction()
