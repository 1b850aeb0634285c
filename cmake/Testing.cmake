enable_testing()
find_package(GTest REQUIRED)
include(GoogleTest)

# zr_add_test_executable(<name> SOURCES <files...> LIBS <targets...>)
# One GoogleTest executable per library or subsystem. Tests run with a private HOME and
# XDG folders so that nothing touches the real user's files, and Qt offscreen.
function(zr_add_test_executable name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  set(_home ${CMAKE_BINARY_DIR}/test-home/${name})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT
      "QT_QPA_PLATFORM=offscreen;HOME=${_home};XDG_DATA_HOME=${_home}/data;XDG_CACHE_HOME=${_home}/cache;XDG_CONFIG_HOME=${_home}/config;XDG_DATA_DIRS=${_home}/shared:/usr/local/share:/usr/share;TMPDIR=${_home}/tmp;ZR_TEST_HOME=${_home}"
    TEST_PREFIX "${name}.")
  file(MAKE_DIRECTORY ${_home}/tmp)
endfunction()
