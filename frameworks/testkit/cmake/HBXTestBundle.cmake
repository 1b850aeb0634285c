# zr_add_hbx_test_bundle(<name> SOURCES <files...> [LIBS <targets...>] [DEFINITIONS <defs...>]
#                        [IDENTIFIER <bundle identifier>])
# Builds a module bundle for tests: the folder <name>.hbxplugin/ in the current binary
# folder, holding the shared object <name>.so (linked with HBX) and an Info.plist that names
# it as the bundle's executable. The bundle's sources export CreateInstance and
# GetAPIVersion with unmangled names and default visibility (extern "C" HBX_EXPORT). The
# bundle's folder is in the target property HBX_BUNDLE_DIR, for the tests that load it.
function(zr_add_hbx_test_bundle name)
  cmake_parse_arguments(ARG "" "IDENTIFIER" "SOURCES;LIBS;DEFINITIONS" ${ARGN})
  if(NOT ARG_IDENTIFIER)
    set(ARG_IDENTIFIER "com.mavrelsoftware.test.${name}")
  endif()
  set(_folder ${CMAKE_CURRENT_BINARY_DIR}/${name}.hbxplugin)
  add_library(${name} MODULE ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    OUTPUT_NAME ${name}
    LIBRARY_OUTPUT_DIRECTORY ${_folder}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    HBX_BUNDLE_DIR ${_folder})
  target_link_libraries(${name} PRIVATE HBX ${ARG_LIBS})
  if(ARG_DEFINITIONS)
    target_compile_definitions(${name} PRIVATE ${ARG_DEFINITIONS})
  endif()
  file(GENERATE OUTPUT ${_folder}/Info.plist CONTENT
"<?xml version=\"1.0\" encoding=\"UTF-8\"?>
<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">
<plist version=\"1.0\">
<dict>
  <key>CFBundleIdentifier</key><string>${ARG_IDENTIFIER}</string>
  <key>CFBundleExecutable</key><string>${name}.so</string>
</dict>
</plist>
")
endfunction()
