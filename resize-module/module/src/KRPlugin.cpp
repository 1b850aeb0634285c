// The plug-in object: construction, the host's questions, the composite image and the
// draw messages.
#include "KRPlugin.h"

#include "KRLog.h"
#include "KRPanAndZoomOptionsBar.h"
#include "KRPaneAlgorithm.h"
#include "KRPaneFilmGrain.h"
#include "KRPaneSharpening.h"
#include "KRSettingsStore.h"
#include "ScaleDialog.h"
#include "ScaleDialogController.h"

#include <ResizePipeline/KRDrawClient.h>
#include <ResizePipeline/VTAction.h>

#include <ResizeEngine/MavrelErrors.h>
#include <ResizeSettings/ScaleDialogModel.h>

#include <HBX/HBXCropToolCtrlr.h>
#include <HBX/HBXDoc.h>
#include <HBX/HBXHost.h>
#include <HBX/HBXPluginInfo.h>
#include <HBX/HBXToolManager.h>

#include <ZRQtBase/ZRQtStringUtils.h>

#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRMetaData.h>

#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>

#include <QCoreApplication>
#include <QSignalMapper>
#include <QThread>

#include <deque>

// Class-wide rather than per object: document() and undoStack() answer without an instance, and
// the document and draw client must be tested for null before each use.
HBXDoc* KRPlugin::mDoc = nullptr;
KRDrawClient* KRPlugin::mDrawClient = nullptr;
HBXUndoStack KRPlugin::mUndoStack;

namespace {

// Set only by instance(). A plug-in built directly through the constructor is not registered here.
KRPlugin* gMainPlugin = nullptr;

QString Text(CFStringRef string) { return ZRQtStringUtils::createQStringFromCFStringRef(string); }

// Without an application object there is no event loop to queue a call to, so the caller counts as
// being on the main thread and reads directly.
bool OnMainThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return app == nullptr || QThread::currentThread() == app->thread();
}

}  // namespace

KRPlugin* KRPlugin::instance() {
  if (gMainPlugin == nullptr) gMainPlugin = new KRPlugin();
  return gMainPlugin;
}

// Unlike instance(), this never creates the plug-in; before the first instance() call it answers
// null.
HBXHost* KRPlugin::GetHost() { return gMainPlugin ? gMainPlugin->host() : nullptr; }

KRPlugin::KRPlugin()
    : mProductName(Text(kZRProductKestinResize)), mRecentlyUsed(tr("Recently Used")) {}

KRPlugin::~KRPlugin() {
  mHistory.ResetUndoRedo();
  mSettings = nullptr;
  // The crop tool goes back to the host in its own wiring.
  mCrop.giveBack(cropTool());
  // A plug-in that goes in the middle of a visit (unloaded with the application) still owns
  // the visit's dialog and its controller.
  delete mController;
  mController = nullptr;
  delete mDialog;
  mDialog = nullptr;
  // Gives back the one reference held on the action, after the controller and the dialog are gone.
  if (mAction) mAction->Release();
  removeMenus();
  // The panes are held in QPointers, which turn null when a pane has already been deleted
  // elsewhere, so none of these deletes can hit a pane twice.
  delete mFilmGrainPane.data();
  delete mSharpeningPane.data();
  delete mAlgorithmPane.data();
  delete mGalleryWrapPane.data();
  delete mPixelDimensionsPane.data();
  delete mDocumentSizePane.data();
  delete mTilingPane.data();
  // Disconnect before the browser is deleted, so that nothing it emits while going reaches this
  // half-destroyed object.
  for (const QMetaObject::Connection& connection : mBrowserConnections) disconnect(connection);
  delete mBrowser.data();
  // Another plug-in object going away must leave the registered one in place. Once cleared, the
  // next instance() makes a new object.
  if (gMainPlugin == this) gMainPlugin = nullptr;
}

ScaleDialogModel* KRPlugin::Model() const { return mAction ? mAction->GetModel() : nullptr; }

HBXDrawDeferred* KRPlugin::createDrawDeferred(ZRRect& rect, int mipLevel) {
  return mDrawClient ? mDrawClient->createDrawDeferred(rect, mipLevel) : nullptr;
}

int32_t KRPlugin::info(HBXPluginInfo& record) {
  record.name = mProductName;
  record.buttonName = Text(kZRModuleButtonNameResize);
  record.pluginID = Text(kZRHBXPluginIDKestinResize);
  record.doneText = tr("Done");
  record.doneToolTip = tr("Save the photo");
  record.cancelText = tr("Cancel");
  record.cancelToolTip = tr("Cancel the photo");
  record.presetExtension = Text(kZRPresetExtKestinResize);
  // The module works on the open document's preview, wherever the user came from.
  record.environment = QString::fromLatin1(kHBXPluginEnvironmentDocuments);
  // A batch step of its own, and the module whose step resizes (export offers it then).
  record.appliesInBatch = true;
  // A batch apply builds its own action, model and preset dictionary for its document
  // (KRPluginBatch.cpp) and writes no preference, so photos may be resized side by side.
  record.appliesConcurrently = true;
  record.resizeStep = true;
  record.documentModule = true;
  record.needsShutdown = true;
  return 0;
}

int32_t KRPlugin::shutdown() {
  KRLog("shutdown", 0);
  return 0;
}

// The size of the preview layer's bounds, with their origin dropped. Zero by zero means there is
// no document, action or composite manager yet.
ZRSize KRPlugin::canvasSize() {
  if (mDoc == nullptr || mAction == nullptr || mAction->GetCompositeMgr() == nullptr) return ZRSize{0, 0};
  const ZRRect bounds = mDoc->layerBounds(mAction->GetCompositeMgr()->PreviewLayerID());
  return ZRSize{bounds.width, bounds.height};
}

// One resolution serves both axes: a model at 300 pixels per inch gives {300, 300}. Without a
// model the answer is {0, 0}, so callers must not divide by it unchecked.
ZRVec2F KRPlugin::pixelDensity() {
  ScaleDialogModel* model = Model();
  if (model == nullptr) return ZRVec2F{0, 0};
  const float ppi = static_cast<float>(model->Resolution(RU_PIXELS_PER_INCH));
  return ZRVec2F{ppi, ppi};
}

// Asks the host for its target document instead of using mDoc. For a document without a path the
// result is its display name, so a true answer does not promise a file on disk.
bool KRPlugin::inputFilePath(QString& path) {
  HBXDoc* doc = host() ? host()->targetDoc() : nullptr;
  path.clear();
  if (doc == nullptr) return false;
  path = doc->docPath();
  if (path.isEmpty()) path = doc->displayName();
  return !path.isEmpty();
}

// ---- The composite image -----------------------------------------------------------------------

void KRPlugin::renderPrintCompositeSlot(int mipLevel) { mComposites.answer(makeComposite(mipLevel)); }

// A null image in the result means failure, and size and profile then keep their defaults. A
// profile in the result carries a reference that the receiver must release.
KRCompositeHandoff::Composite KRPlugin::makeComposite(int mipLevel) {
  KRCompositeHandoff::Composite made;
  if (mDoc == nullptr) return made;
  // Everything here is the document's and the main thread's: cursor, drawing and pixels.
  mDoc->startBusyWaitCursor(0);
  mDoc->setBusyWaitCursorLocked(true);
  mDoc->setDrawingEnabled(false);
  // A negative level means the document's own, never below 0: for -1, a document level of 2 reads
  // level 2, and a document level of -1 reads level 0. A level of 0 or more is used as given.
  const int level = mipLevel < 0 ? std::max(0, mDoc->mipMapLevel(0)) : mipLevel;
  __ZRImage* image = nullptr;
  if (mDoc->previewPixels(level, 1, false, image) == 0) made.image = image;
  // Drawing and the cursor lock are restored before the failure return below, so a failed read
  // cannot leave the document frozen.
  mDoc->setDrawingEnabled(true);
  mDoc->setBusyWaitCursorLocked(false);
  if (made.image == nullptr) return made;
  // The size comes from the document's metadata, not from the image just read, so it need not
  // match the pixel size of a reduced level.
  if (__ZRMetaData* meta = mDoc->nativeDoc() ? ZRDocGetMetaData(mDoc->nativeDoc()) : nullptr)
    ZRMetaDataGetDimensions(meta, &made.size);
  if (__ZRColorProfile* own = mDoc->colorProfile()) {
    // The document keeps its own reference; this extra one lets the profile be handed on and
    // released independently.
    ZRColorProfileRetain(own);
    made.profile = own;
  }
  return made;
}

// The outputs are cleared before anything can fail, so on every error the caller sees null
// pointers and a zero size.
int32_t KRPlugin::createCompositeImage(bool atPreviewLevel, __ZRImage** image, __ZRColorProfile** profile,
                                       ZRSize& size, __ZRProgress*) {
  if (image) *image = nullptr;
  if (profile) *profile = nullptr;
  size = ZRSize{0, 0};
  if (image == nullptr || profile == nullptr) return kZRBadArgumentErr;
  if (!mActive.load()) return kZRNoResultErr;
  // -1 asks for the document's preview level.
  const int level = atPreviewLevel ? -1 : 0;
  // The main thread must build the composite directly: a blocking queued call to its own thread
  // would wait for itself forever.
  const KRCompositeHandoff::Composite made = OnMainThread() ? makeComposite(level) : mComposites.request(level);
  if (made.image == nullptr) {
    if (made.profile) ZRColorProfileRelease(made.profile);
    return kZRAllocationErr;
  }
  *image = made.image;
  *profile = made.profile;
  size = made.size;
  return 0;
}

// ---- Draw messages -----------------------------------------------------------------------------

void KRPlugin::drawMsg(const HBXDrawMsg& message) {
  const int32_t type = message.msgType();
  if (type == 1) return;
  if (type != 0) {
    MavrelErrors::LogEntry("KRPlugin::drawMsgsSlot> msgType: UNKNOWN! (=%d)\n", type);
    return;
  }
  // These can be missing when a draw message arrives, and the message is then dropped.
  if (mAction == nullptr || mAction->GetCompositeMgr() == nullptr || mDrawClient == nullptr) return;
  const int32_t level = message.mipLevel();
  const ZRRect rect = message.invalidRect();
  std::deque<ZRRect> dirty;
  mAction->GetCompositeMgr()->TileTracker().GetDirtyTilesInRectAtMip(rect, level, &dirty);
  // The dirty list only decides whether there is work. When even one tile is dirty, the scaling
  // below is given the whole invalid rectangle, not the single tiles.
  if (dirty.empty()) return;
  KRApplyScalingWithProgress scaling(mDrawClient, rect, level);
  scaling.apply();
}

void KRPlugin::zoomFill() {
  if (mDoc == nullptr || mAction == nullptr || mAction->GetCompositeMgr() == nullptr) return;
  // Uses the same layer bounds that canvasSize() measures, so the zoom fits what the host is told
  // is the canvas.
  mDoc->zoomFill(mDoc->layerBounds(mAction->GetCompositeMgr()->PreviewLayerID()));
}
