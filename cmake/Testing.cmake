enable_testing()
find_package(GTest REQUIRED)
include(GoogleTest)

# zr_add_test_executable(<name> SOURCES <files...> LIBS <targets...>)
# One GoogleTest executable per library or subsystem. Before main() runs, each test process
# points HOME, the XDG folders and TMPDIR at a folder of its own under build/test-home
# (testsupport/TestEnvironment.cpp), so nothing touches the real user's files.
#   [ACCEPTANCE <gtest filter>]: the executable's end-to-end checks, labelled "acceptance"
#   (ctest -L acceptance); the other tests keep no label.
#   [LABEL <label>]: every test of the executable carries the label (ctest -L <label>).
function(zr_add_test_executable name)
  cmake_parse_arguments(ARG "" "ACCEPTANCE;LABEL" "SOURCES;LIBS" ${ARGN})
  # The build's paths that the executable's tests read (ZRTestPaths.h), in one generated
  # file of its own.
  set(_paths ${CMAKE_CURRENT_BINARY_DIR}/${name}_paths.cpp)
  file(GENERATE OUTPUT ${_paths} CONTENT
"// Made by the build (cmake/Testing.cmake): the paths of this build that the tests of
// ${name} need.
#include <cstdlib>
#include <cstring>
#include <string>

const char* zrTestPath(const char* name) {
  // ZR_TEST_PATH_<name> in the environment names another one: the installed programs and
  // bundles, for the tests that check an installed tree.
  const std::string variable = std::string(\"ZR_TEST_PATH_\") + name;
  if (const char* other = std::getenv(variable.c_str()); other && *other) return other;
  static const char* const kPaths[][2] = {
$<TARGET_GENEX_EVAL:${name},$<TARGET_PROPERTY:${name},ZR_TEST_PATH_ENTRIES>>    {nullptr, nullptr}};
  for (const auto& entry : kPaths) {
    if (entry[0] && std::strcmp(entry[0], name) == 0) return entry[1];
  }
  return nullptr;
}
")
  add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/testsupport/TestEnvironment.cpp
                         ${PROJECT_SOURCE_DIR}/testsupport/LeakCheckLibraryPin.cpp ${_paths})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  # Test code is optimised for debugging and for its compile time (half that of -O2); the
  # code under test comes from its libraries, built as the program ships them.
  target_compile_options(${name} PRIVATE -Og)
  # ZRTestSupport.h: helpers every test executable shares, included by bare name.
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/testsupport)
  zr_test_paths(${name} ZR_TEST_HOME_DIR "${CMAKE_BINARY_DIR}/test-home/${name}")
  if(ARG_ACCEPTANCE)
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      TEST_PREFIX "${name}."
      TEST_FILTER "-${ARG_ACCEPTANCE}")
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      TEST_PREFIX "${name}."
      TEST_FILTER "${ARG_ACCEPTANCE}"
      PROPERTIES LABELS acceptance)
  elseif(ARG_LABEL)
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      TEST_PREFIX "${name}."
      PROPERTIES LABELS ${ARG_LABEL})
  else()
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      TEST_PREFIX "${name}.")
  endif()
endfunction()

# zr_test_paths(<test executable> <NAME> <path> [<NAME> <path>...])
# Paths of the build that an executable's tests need (programs, bundles, data folders;
# generator expressions allowed), read with zrTestPath("NAME") (testsupport/ZRTestPaths.h).
# They go into the executable's one generated file, not into the compile flags of its
# sources, so the test sources compile to the same objects in every checkout and build
# folder, and ccache shares them.
function(zr_test_paths target)
  set(_entries "")
  set(_rest ${ARGN})
  while(_rest)
    list(POP_FRONT _rest _name _value)
    string(APPEND _entries "    {\"${_name}\", \"${_value}\"},\n")
  endwhile()
  set_property(TARGET ${target} APPEND_STRING PROPERTY ZR_TEST_PATH_ENTRIES "${_entries}")
endfunction()
