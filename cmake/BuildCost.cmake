# What a build costs: the project must build from nothing on a machine with two cores well
# inside CI's time, so the defaults are the cheapest ones that keep what a developer needs.
#
# - Debug information: line tables only (-g1) in RelWithDebInfo, enough for backtraces,
#   sanitizer reports and profiles with file and line; full variable information costs a
#   third of every compile and most of every link. ZR_DEBUG_INFO=full brings it back.
# - Linker: mold when it is installed (scripts/deps installs it), which links the large test
#   programs in a fraction of ld's time.
# - Unity builds: the sources of a target compiled in batches of ZR_UNITY_BATCH, so that the
#   Qt and GoogleTest headers are parsed once per batch instead of once per file. Names in
#   anonymous namespaces and file-static functions share a batch, so they must be unique
#   within their target. ZR_UNITY_BUILD=OFF builds file by file.
set(ZR_DEBUG_INFO lines CACHE STRING "Debug information in RelWithDebInfo builds: lines or full")
set_property(CACHE ZR_DEBUG_INFO PROPERTY STRINGS lines full)
if(ZR_DEBUG_INFO STREQUAL "lines")
  foreach(_lang C CXX)
    string(REGEX REPLACE "(^| )-g( |$)" "\\1-g1\\2" CMAKE_${_lang}_FLAGS_RELWITHDEBINFO "${CMAKE_${_lang}_FLAGS_RELWITHDEBINFO}")
  endforeach()
endif()

find_program(ZR_MOLD mold)
if(ZR_MOLD)
  add_link_options(-fuse-ld=mold)
endif()

option(ZR_UNITY_BUILD "Compile each target's sources in batches" ON)
set(ZR_UNITY_BATCH 8 CACHE STRING "Sources per unity batch")
if(ZR_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${ZR_UNITY_BATCH})
  # GCC takes every file a batch includes for a header and warns when a class there has a
  # base or member from an anonymous namespace, which is how test fixtures are written.
  # Clang has no such warning (and refuses the option under -Werror).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
  endif()
endif()

# Every target of the build below `dir`, for the unity scan.
function(zr_all_targets out dir)
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_sub ${_subdirs})
    zr_all_targets(_more ${_sub})
    list(APPEND _targets ${_more})
  endforeach()
  set(${out} ${_targets} PARENT_SCOPE)
endfunction()

# Called once at the end of the top-level CMakeLists: each target's sources go into batches
# where no two keep the same file-local name (scripts/unity-groups).
# The scan runs at each configure; a name added later that meets another in a batch is
# caught by the next configure (cmake --build reconfigures when a folder gains a file).
function(zr_unity_groups)
  if(NOT ZR_UNITY_BUILD)
    return()
  endif()
  zr_all_targets(_targets ${PROJECT_SOURCE_DIR})
  set(_rows "")
  foreach(_target ${_targets})
    get_target_property(_type ${_target} TYPE)
    if(NOT _type MATCHES "LIBRARY|EXECUTABLE" OR _type STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    get_target_property(_unity ${_target} UNITY_BUILD)
    if(NOT _unity)
      continue()
    endif()
    get_target_property(_dir ${_target} SOURCE_DIR)
    get_target_property(_sources ${_target} SOURCES)
    foreach(_source ${_sources})
      if(_source MATCHES "^\\$<")
        continue()
      endif()
      get_filename_component(_path ${_source} ABSOLUTE BASE_DIR ${_dir})
      get_source_file_property(_alone ${_path} TARGET_DIRECTORY ${_target} SKIP_UNITY_BUILD_INCLUSION)
      if(_alone)
        continue()
      endif()
      string(APPEND _rows "${_target}\t${_dir}\t${_path}\n")
    endforeach()
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/unity-sources.txt "${_rows}")
  find_program(ZR_PYTHON3 python3 REQUIRED)
  execute_process(COMMAND ${ZR_PYTHON3} ${PROJECT_SOURCE_DIR}/scripts/unity-groups
                          ${CMAKE_BINARY_DIR}/unity-sources.txt ${CMAKE_BINARY_DIR}/UnityGroups.cmake ${ZR_UNITY_BATCH}
                  RESULT_VARIABLE _result)
  if(NOT _result EQUAL 0)
    message(FATAL_ERROR "scripts/unity-groups failed (${_result})")
  endif()
  include(${CMAKE_BINARY_DIR}/UnityGroups.cmake)
endfunction()
