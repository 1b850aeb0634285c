# zr_hide_symbols(<target>...): compile with hidden visibility, inline functions
# included, so that only what an export macro marks leaves a shared library. For every
# library target and every object or static target built into one.
function(zr_hide_symbols)
  foreach(_t ${ARGN})
    set_target_properties(${_t} PROPERTIES C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden
                                           VISIBILITY_INLINES_HIDDEN ON)
  endforeach()
endfunction()

# zr_library_exports(<target> MACROS <macro...> HEADERS <folder...> [MAP <version script>])
# For each shared library of the project, whose objects are compiled with
# zr_hide_symbols, so that it exports exactly what its export macros mark in its public
# headers. This keeps the standard library's template instances inside the library
# (cmake/HiddenTemplates.map) and adds the test "<target>.exports", which fails when the
# library exports anything its public headers do not declare, or misses anything they
# mark (scripts/check-exports). A plug-in bundle, which exports its entry points and
# nothing else, gives its own version script as MAP instead.
function(zr_library_exports target)
  cmake_parse_arguments(ARG "" "MAP" "MACROS;HEADERS" ${ARGN})
  set(_map ${PROJECT_SOURCE_DIR}/cmake/HiddenTemplates.map)
  if(ARG_MAP)
    set(_map ${ARG_MAP})
  endif()
  target_link_options(${target} PRIVATE "LINKER:--version-script=${_map}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${_map})
  list(JOIN ARG_MACROS "," _macros)
  add_test(NAME ${target}.exports
           COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-exports $<TARGET_FILE:${target}> ${_macros} ${ARG_HEADERS})
endfunction()
