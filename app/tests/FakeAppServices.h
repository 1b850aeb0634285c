// A provider of the application's services for tests that hand a class a context of
// stand-ins instead of the process's services: a product configuration and bookmarks of its
// own, settings over them read from the test's store, a message hub and a document manager
// of its own, and the testkit's in-memory catalogue, previews and per-photo settings. A service it does not hold ends the test with the service's name: the
// class under test needed one more stand-in.
//
// With ZRServiceDoor::Watch a test sees that the class reached no service of the process
// behind the context.
#pragma once

#include "KLAppContext.h"
#include "KLAppServiceProvider.h"

#include <memory>

class FakeCatalogue;
class FakeNDService;
class FakePreviewSvc;

namespace apptest {

class FakeAppServices final : public KLAppServiceProvider {
 public:
  FakeAppServices();
  ~FakeAppServices() override;
  FakeAppServices(const FakeAppServices&) = delete;
  FakeAppServices& operator=(const FakeAppServices&) = delete;

  // A context of these stand-ins.
  KLAppContext context() { return KLAppContext(*this); }

  // The stand-ins, for a test to look at what the class did with them.
  FakeCatalogue& catalogue() const { return *mCatalogue; }
  FakePreviewSvc& previewService() const { return *mPreviews; }
  FakeNDService& photoSettingsService() const { return *mPhotoSettings; }

  KLHostConfig& hostConfig() override;
  KLSettings& settings() override;
  KLDocMgr& docMgr() override;
  KLEmitter& emitter() override;
  KLPluginMgr& pluginMgr() override;
  BRPlugin& browsePlugin() override;
  KLFileOpService& fileOps() override;
  MavrelProgressMgr& progress() override;
  KLLayersController& layersCtrlr() override;
  YSCtrlr& publisher() override;
  KLAssetMgr& assetMgr() override;
  KLDrawMgr& drawMgr() override;
  ZRCoreFilterMgr& filterMgr() override;
  ZRConfig& config() override;
  ZRBookmarkManager& bookmarks() override;
  ZRRemoteServiceMgr& remoteServices() override;
  ZRExploreService* explore() override;
  ZRPreviewSvc* previews() override;
  ZRNDService* photoSettings() override;
  ZRExploreService* exploreAddRef() override;
  ZRPreviewSvc* previewsAddRef() override;
  ZRNDService* photoSettingsAddRef() override;
  KLCopyPasteBuffer* copyBufferAddRef() override;
  KLAppWindow* window() override { return nullptr; }
  QWidget* dialogParent() override { return nullptr; }
  HBXHost* windowHost() override { return nullptr; }
  BRAlbumMgr& albumMgr() override;
  KLBadFileTracker& badFiles() override;
  KLExternalEditorMgr& externalEditors() override;
  KLPhotoSettingsLookup& photoSettingsLookup() override;
  KLBatchMgr& batchMgr() override;
  KLProxyMgr& proxyMgr() override;
  KLLayersEmitter& layersEmitter() override;
  ZRPhotoSettingsCacheMgr& photoSettingsCache() override;
  YSDeleteMgr& publishDeletes() override;
  YSNetwork& network() override;
  KLPreviewCtrlr& previewCtrlr() override;
  KLEffectMgr& effects() override;
  KLRefineMaskMgr& refineMasks() override;
  ZRCoreViewZoomStopMgr& zoomStops() override;
  ZRSelectionFactory& selections() override;
  KLConduitMgr& conduits() override;
  KLPresetPkgMgr& presetPackages() override;
  KLLayersPlugin& layersPlugin() override;
  void discardSettings() override;
  void discardLayersCtrlr() override;

 private:
  struct Held;
  std::unique_ptr<Held> mHeld;
  FakeCatalogue* mCatalogue;      // one reference
  FakePreviewSvc* mPreviews;      // one reference
  FakeNDService* mPhotoSettings;  // one reference
};

}  // namespace apptest
