# What `cmake --install` lays out: the tree a photographer's system holds. It mirrors the
# build tree's own layout below the program's prefix, which is how the program finds its
# parts from wherever it was put:
#   bin/                              corvane-lumex, pshost-run
#   lib/corvane/                      our shared libraries (private to the suite)
#   lib/corvane/plugins/*.hbxplugin   the module bundles the program loads
#   lib/corvane/host-plugins/         the plug-in bundle for a Photoshop-style host
#   share/corvane/                    camera files, mask presets, texture and border
#                                     pictures, factory styles
#   share/applications, icons, mime, metainfo, man
# The program looks for these literally below the folder above its "bin" folder, so the
# private folders are spelled out instead of following CMAKE_INSTALL_LIBDIR (which is
# lib/<triplet> on Debian). Every installed program and library finds the others through a
# run path relative to itself ($ORIGIN), never an absolute one, so the tree runs from any
# prefix and keeps running when moved.
include(GNUInstallDirs)

set(ZR_INSTALL_PRIVATE_LIBDIR lib/corvane)
set(ZR_INSTALL_PLUGINDIR ${ZR_INSTALL_PRIVATE_LIBDIR}/plugins)
set(ZR_INSTALL_HOST_PLUGINDIR ${ZR_INSTALL_PRIVATE_LIBDIR}/host-plugins)
set(ZR_INSTALL_RESOURCEDIR ${CMAKE_INSTALL_DATADIR}/corvane)
# The desktop's name for the program: the desktop entry, its icon and its metainfo.
set(ZR_DESKTOP_ID com.mavrelsoftware.CorvaneLumex)

# The shared libraries a user's run loads: linked by the programs and bundles, or loaded by
# name at run time (the raw engine and the DNG kit, which the document library opens).
set(ZR_INSTALLED_LIBRARIES
    ZRCore11 ZRDocument11 ZRLumex ZRXmpKit ZREffects ZRImaging ZRToolbox
    ZRQtCoreBase ZRQtPixels ZRQtStack ZRQtExplore ZRQtRemote ZRQtTestUI ZRQtNd ZRQtPreview ZRQtView
    ZRWidgets HBX PSEmulator ZRProxySupport11)
foreach(_library ${ZR_INSTALLED_LIBRARIES})
  set_target_properties(${_library} PROPERTIES INSTALL_RPATH "$ORIGIN")
endforeach()
install(TARGETS ${ZR_INSTALLED_LIBRARIES} LIBRARY DESTINATION ${ZR_INSTALL_PRIVATE_LIBDIR} COMPONENT runtime)

set_target_properties(corvane-lumex pshost-run PROPERTIES INSTALL_RPATH "$ORIGIN/../${ZR_INSTALL_PRIVATE_LIBDIR}")
install(TARGETS corvane-lumex pshost-run RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)

# A module bundle: its shared object (with a run path up to the libraries) and the rest of
# its folder (Info.plist and resources) as the build made it.
function(zr_install_bundle target build_folder destination)
  get_filename_component(_name ${build_folder} NAME)
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN/../..")
  install(TARGETS ${target} LIBRARY DESTINATION ${destination}/${_name} COMPONENT runtime)
  install(DIRECTORY ${build_folder}/ DESTINATION ${destination}/${_name} COMPONENT runtime
          PATTERN "*.so" EXCLUDE PATTERN "HBXProxyInfo.plist" EXCLUDE)
endfunction()
zr_install_bundle(KestinBrowse ${PROJECT_BINARY_DIR}/app/lib/corvane/plugins/KestinBrowse.hbxplugin ${ZR_INSTALL_PLUGINDIR})
zr_install_bundle(KestinResize ${PROJECT_BINARY_DIR}/app/lib/corvane/plugins/KestinResize.hbxplugin ${ZR_INSTALL_PLUGINDIR})
zr_install_bundle(CorvaneResize ${PROJECT_BINARY_DIR}/photoshop/Photoshop/Engine/CorvaneResize ${ZR_INSTALL_HOST_PLUGINDIR})
# The host plug-in starts the application it was installed with: the installed form of its
# proxy information names the program by a path relative to the bundle's folder.
install(FILES ${PROJECT_BINARY_DIR}/photoshop/Photoshop/Engine/CorvaneResize-install/HBXProxyInfo.plist
        DESTINATION ${ZR_INSTALL_HOST_PLUGINDIR}/CorvaneResize/share/corvane COMPONENT runtime)

# The resources the build wrote below the program's folder, without the build's stamps.
install(DIRECTORY ${PROJECT_BINARY_DIR}/app/share/corvane/ DESTINATION ${ZR_INSTALL_RESOURCEDIR} COMPONENT runtime
        PATTERN "*.stamp" EXCLUDE)

# The desktop's files: menu entry, icons, file types, metainfo and manual pages.
set(_desktop ${PROJECT_SOURCE_DIR}/app/extras/desktop)
install(FILES ${_desktop}/${ZR_DESKTOP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT runtime)
install(FILES ${_desktop}/${ZR_DESKTOP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT runtime)
install(FILES ${_desktop}/corvane-lumex.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages COMPONENT runtime)
install(DIRECTORY ${PROJECT_BINARY_DIR}/app/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons COMPONENT runtime
        PATTERN "*.stamp" EXCLUDE)
install(FILES ${PROJECT_BINARY_DIR}/app/man/corvane-lumex.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT runtime)

# The installed tree runs on its own: installed into a fresh prefix and moved, it starts
# with the build and source folders hidden, and the desktop's files validate.
add_test(NAME install.tree COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/scripts/tests/install_test.py ${PROJECT_BINARY_DIR})
set_tests_properties(install.tree PROPERTIES LABELS "window;install" TIMEOUT 600)
# The Debian package holds that tree, with its dependencies computed (about ten seconds on
# two cores, so it is made on every run).
add_test(NAME install.package COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/scripts/tests/package_test.py ${PROJECT_BINARY_DIR})
set_tests_properties(install.package PROPERTIES LABELS install TIMEOUT 600)
