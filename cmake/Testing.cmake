enable_testing()
find_package(GTest REQUIRED)
include(GoogleTest)

# zr_add_test_executable(<name> SOURCES <files...> LIBS <targets...>)
# One GoogleTest executable per library or subsystem. Each test executable points HOME,
# the XDG folders and TMPDIR at its own folder under build/test-home before main() runs
# (testsupport/TestEnvironment.cpp), so nothing touches the real user's files.
function(zr_add_test_executable name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/testsupport/TestEnvironment.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  # ZRTestSupport.h: helpers every test executable shares, included by bare name.
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/testsupport)
  target_compile_definitions(${name} PRIVATE ZR_TEST_HOME_DIR="${CMAKE_BINARY_DIR}/test-home/${name}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    TEST_PREFIX "${name}.")
endfunction()
