// KLMainWindow: what a launch or a second start names is opened. The arguments are sorted
// by the open request (photos, folders, preset files, preset packages, the module named by
// "--plugin="); presets are taken in at once, and photos and folders go to a module with
// one switch request, as any other opener hands them over.
#include "KLMainWindow.h"

#include "KLOpenInfo.h"
#include "KLPlugin.h"
#include "KLPluginMgr.h"
#include "KLPluginSwitchInfo.h"
#include "KLPresetPkgMgr.h"
#include "KLUtils.h"

#include <ZRCore/ZRLog.h>

void KLMainWindow::fileOpenSlot(const QStringList& arguments) {
  KLOpenInfo request(arguments);
  fileOpen(request);
}

bool KLMainWindow::fileOpen(KLOpenInfo& request) {
  const QStringList paths = request.mPhotoPaths + request.mFolderPaths + request.mPresetFiles + request.mPresetPackages;
  // Second starts may send any number of paths: a few are named, the rest counted.
  for (int i = 0; i < paths.size() && i < KLUtils::kLoggedEntries; ++i)
    ZRLogUTF8("KLMainWindow::fileOpen() received %s\n", KLUtils::logText(paths[i]).constData());
  if (paths.size() > KLUtils::kLoggedEntries)
    ZRLogUTF8("KLMainWindow::fileOpen() received %d more paths\n", static_cast<int>(paths.size() - KLUtils::kLoggedEntries));

  // Preset packages are installed at once; one that arrives during an installation joins
  // that run. Preset files go to the modules that read them.
  if (!request.mPresetPackages.isEmpty()) KLPresetPkgMgr::sharedInstance()->install(request.mPresetPackages, true);
  KLPluginMgr* modules = pluginMgr();
  if (modules == nullptr) return false;
  if (!request.mPresetFiles.isEmpty()) modules->importPresets(request.mPresetFiles);

  const QStringList places = request.mPhotoPaths + request.mFolderPaths;
  if (places.isEmpty()) return false;
  // The module named with the request; one that is not loaded gives way to the host module,
  // the one the program starts in.
  KLPlugin* target = request.mPluginID.isEmpty() ? nullptr : modules->pluginForID(request.mPluginID);
  KLPluginSwitchInfo switchRequest(request.mPluginID);
  if (target == nullptr) {
    target = modules->hostPlugin();
    if (target == nullptr) {
      ZRLogUTF8("KLMainWindow::fileOpen() no module to open the files in\n");
      return false;
    }
    switchRequest = KLPluginSwitchInfo(target->info().pluginID);
  }
  if (target->info().documentModule) {
    // The module edits documents: the photos open as documents before it starts (a folder
    // among them is refused with the switch's own warning).
    switchRequest.filesToOpen = places;
  } else if (target->info().acceptsFiles) {
    // The browser shows them: a folder, or a photo in its folder.
    switchRequest.filesToHand = places;
  } else {
    ZRLogUTF8("KLMainWindow::fileOpen() %s takes no files\n", KLUtils::logText(target->info().pluginID).constData());
    return false;
  }
  return modules->switchToPluginID(switchRequest);
}
