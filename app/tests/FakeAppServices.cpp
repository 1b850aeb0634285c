/*
 * Answers a class under test from objects owned here instead of the process's services. The
 * configuration, bookmarks, emitter and copy buffer are built with the provider, while the
 * settings and the document manager wait for their first request. The catalogue, previews and
 * photo settings are reference-counted fakes, handed out either borrowed or with an added
 * reference. The remaining service getters end the process through one fatal helper.
 */
#include "FakeAppServices.h"

#include "KLCopyPasteBuffer.h"
#include "KLDocMgr.h"
#include "KLEmitter.h"
#include "KLHostConfig.h"
#include "KLSettings.h"

#include <TestKit/FakeCatalogue.h>
#include <TestKit/FakeNDService.h>
#include <TestKit/FakePreviewSvc.h>
#include <ZRCore/ZRHeld.h>
#include <ZRQtBase/ZRBookmarkManager.h>

#include <QString>
#include <QtGlobal>

namespace apptest {

namespace {

// A service the stand-ins do not hold: the class under test needs one more of them.
[[noreturn]] void missing(const char* service) {
  // qFatal does not return, which is what lets the reference-returning getters below have no
  // return statement.
  qFatal("The test's stand-ins hold no %s: the class under test asked for it.", service);
}

}  // namespace

// Members are destroyed in reverse order of declaration, so the settings, which are given pointers
// to the configuration and the bookmarks, go before both. Keep those two declared above them.
struct FakeAppServices::Held {
  KLHostConfig hostConfig{QString()};
  ZRBookmarkManager bookmarks;
  // Read from the test's store as the application reads its own.
  std::unique_ptr<KLSettings> settings;
  std::unique_ptr<KLEmitter> emitter{KLEmitter::create()};
  // A document manager of its own over these stand-ins, without modules; goes first.
  std::unique_ptr<KLDocMgr> docMgr;
  // A buffer of copied settings of its own, empty at the start of each test that makes these.
  ZRHeldCore<KLCopyPasteBuffer> copyBuffer{new KLCopyPasteBuffer()};
};

FakeAppServices::FakeAppServices()
    : mHeld(std::make_unique<Held>()),
      mCatalogue(new FakeCatalogue()),
      mPreviews(new FakePreviewSvc()),
      mPhotoSettings(new FakeNDService()) {}

FakeAppServices::~FakeAppServices() {
  // Left to member destruction, Held would go after this body, when the three references are
  // already given up. Resetting it here keeps the fakes alive while the document manager built
  // over them is torn down.
  mHeld.reset();
  mPhotoSettings->Release();
  mPreviews->Release();
  mCatalogue->Release();
}

KLHostConfig& FakeAppServices::hostConfig() { return mHeld->hostConfig; }

KLSettings& FakeAppServices::settings() {
  // Built on first use, so a test can prepare its store beforehand. The pointer is set before
  // reading starts, and later calls return the same object without reading again.
  if (!mHeld->settings) {
    mHeld->settings = std::make_unique<KLSettings>(&mHeld->hostConfig, &mHeld->bookmarks);
    mHeld->settings->readSettings();
  }
  return *mHeld->settings;
}

// The next settings() call builds a new object and reads the store again, as after a restart.
// References obtained earlier dangle from here on.
void FakeAppServices::discardSettings() { mHeld->settings.reset(); }

KLEmitter& FakeAppServices::emitter() { return *mHeld->emitter; }

KLDocMgr& FakeAppServices::docMgr() {
  // The callback captures its own copy of the context, since it runs long after this call has
  // returned. The context is built on this provider, which therefore has to outlive the manager.
  if (!mHeld->docMgr)
    mHeld->docMgr = std::make_unique<KLDocMgr>(context(), [context = context()](KLOpenInfo& request,
                                                                                KLDocEditOptions& options, int which) {
      return KLDocMgr::askEditOptionsOverWindow(context, request, options, which);
    });
  return *mHeld->docMgr;
}

// These three lend the pointer without counting it, so a caller must not release it.
ZRExploreService* FakeAppServices::explore() { return mCatalogue; }
ZRPreviewSvc* FakeAppServices::previews() { return mPreviews; }
ZRNDService* FakeAppServices::photoSettings() { return mPhotoSettings; }

// The caller owns the added reference and must release it. The count goes from 1 to 2 here, back
// to 1 with the caller's Release, and to 0 in the destructor.
ZRExploreService* FakeAppServices::exploreAddRef() {
  mCatalogue->AddRef();
  return mCatalogue;
}

ZRPreviewSvc* FakeAppServices::previewsAddRef() {
  mPreviews->AddRef();
  return mPreviews;
}

ZRNDService* FakeAppServices::photoSettingsAddRef() {
  mPhotoSettings->AddRef();
  return mPhotoSettings;
}

KLCopyPasteBuffer* FakeAppServices::copyBufferAddRef() {
  // Held keeps its own reference, so the buffer and its content persist between requests.
  mHeld->copyBuffer->AddRef();
  return mHeld->copyBuffer.get();
}

KLPluginMgr& FakeAppServices::pluginMgr() { missing("module manager"); }
BRPlugin& FakeAppServices::browsePlugin() { missing("browse module"); }
KLFileOpService& FakeAppServices::fileOps() { missing("file operations"); }
MavrelProgressMgr& FakeAppServices::progress() { missing("progress window"); }
KLLayersController& FakeAppServices::layersCtrlr() { missing("layers controller"); }
// With no layers controller held there is nothing to drop, so this does nothing, whereas
// layersCtrlr() is fatal.
void FakeAppServices::discardLayersCtrlr() {}
YSCtrlr& FakeAppServices::publisher() { missing("publish controller"); }
KLAssetMgr& FakeAppServices::assetMgr() { missing("extras"); }
KLDrawMgr& FakeAppServices::drawMgr() { missing("draw manager"); }
ZRCoreFilterMgr& FakeAppServices::filterMgr() { missing("filter table"); }
ZRConfig& FakeAppServices::config() { missing("configuration model"); }
// The same object the settings were built on, so both see one set of bookmarks.
ZRBookmarkManager& FakeAppServices::bookmarks() { return mHeld->bookmarks; }
ZRRemoteServiceMgr& FakeAppServices::remoteServices() { missing("remote services"); }
BRAlbumMgr& FakeAppServices::albumMgr() { missing("album files"); }
KLBadFileTracker& FakeAppServices::badFiles() { missing("damaged files' record"); }
KLExternalEditorMgr& FakeAppServices::externalEditors() { missing("external editors"); }
KLPhotoSettingsLookup& FakeAppServices::photoSettingsLookup() { missing("photo settings lookup"); }
KLBatchMgr& FakeAppServices::batchMgr() { missing("batch manager"); }
KLProxyMgr& FakeAppServices::proxyMgr() { missing("proxy runs"); }
KLLayersEmitter& FakeAppServices::layersEmitter() { missing("layers message hub"); }
ZRPhotoSettingsCacheMgr& FakeAppServices::photoSettingsCache() { missing("per-photo settings cache"); }
YSDeleteMgr& FakeAppServices::publishDeletes() { missing("publish deletes"); }
YSNetwork& FakeAppServices::network() { missing("network watch"); }
KLPreviewCtrlr& FakeAppServices::previewCtrlr() { missing("preview's floating widgets"); }
KLEffectMgr& FakeAppServices::effects() { missing("tile effects"); }
KLRefineMaskMgr& FakeAppServices::refineMasks() { missing("mask refinement"); }
ZRCoreViewZoomStopMgr& FakeAppServices::zoomStops() { missing("zoom stops"); }
ZRSelectionFactory& FakeAppServices::selections() { missing("selections"); }
KLConduitMgr& FakeAppServices::conduits() { missing("conduit"); }
KLPresetPkgMgr& FakeAppServices::presetPackages() { missing("preset packages"); }
KLLayersPlugin& FakeAppServices::layersPlugin() { missing("layers module"); }

}  // namespace apptest
