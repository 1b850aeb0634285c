// The document object: construction, names and paths, the layer array with its two
// primitives (DoAddLayer, DoDeleteLayer), the target layer and loading (saving is KLDocSaver's).
#include "KLDoc.h"

#include "KLDocEmitter.h"

#include "KLEmitter.h"
#include "KLLayer.h"
#include "KLDocMaskBugTool.h"
#include "KLPreviewWidget.h"
#include "KLSettings.h"
#include "KLDocToolManager.h"

#include <HBX/HBXDocContext.h>
#include <HBX/HBXLensData.h>
#include <HBX/HBXToolCtrlrBase.h>
#include <ZRImaging/ZRPreviewModel.h>
#include <ZRImaging/ZRPreviewView.h>
#include <ZRQtBase/ZRBookmark.h>
#include <ZRQtStack/ZRCoreStackCtrlr.h>
#include <ZRQtView/ZRCoreViewController.h>
#include <ZRQtExplore/ZRExploreBaseItem.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <CoreFoundation/ZRCFRef.h>
#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRFileMgr.h>
#include <ZRCore/ZRLog.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRDocRawData.h>
#include <ZRDocument/ZRMask.h>
#include <ZRCore/ZRImage.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRDocument/ZRLayer.h>
#include <ZRDocument/ZRMetaData.h>

#include <QCoreApplication>
#include <QFileInfo>

#include <atomic>

// Holds the last number handed out. The constructor adds 1 to the old value that fetch_add
// answers, so the first document gets 1 and the counter then reads 1, which is what lastDocID()
// reports.
int32_t KLDoc::sNextDocID = 0;

namespace {

// Copies the text into a QString and leaves the caller's reference to `text` alone, so a string
// from a Copy function still has to be released by whoever asked for it.
QString fromCF(CFStringRef text) { return ZRQtStringUtils::createQStringFromCFStringRef(text); }

// Answers a string with a reference the caller owns; giveLayerUniqueName and
// setDefaultColorProfileIfNecessary release it after use. The byte count is passed explicitly, so
// the UTF-8 needs no terminator.
CFStringRef toCF(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(utf8.constData()), utf8.size(),
                                 kCFStringEncodingUTF8, false);
}

// Resolves a relative URL against its base before taking the path. A null URL, or a path that does
// not fit the 4096-byte buffer with its terminator, gives an empty string, which callers treat as
// "no path".
QString pathOfURL(CFURLRef url) {
  if (url == nullptr) return QString();
  char buffer[4096];
  if (!CFURLGetFileSystemRepresentation(url, true, reinterpret_cast<UInt8*>(buffer), sizeof buffer)) return QString();
  return QString::fromUtf8(buffer);
}

// Passes the result straight through so that a failing step can log and return in one statement.
// Success and a user's cancel are not logged.
int32_t logLoad(const char* text, int32_t result) {
  if (result != 0 && result != kUserCancelledErr) ZRLogUTF8("%s%d\n", text, result);
  return result;
}

}  // namespace

// What a load replaces, kept so that a failing load can put it back.
struct KLDoc::LoadSnapshot {
  __ZRDoc* nativeDoc = nullptr;  // retained
  QList<KLLayer*> layers;         // retained, in order
  // Not retained on its own account: the references in `layers` keep it alive, and restore() looks
  // it up in the rebuilt array before using it.
  KLLayer* target = nullptr;
  int32_t originalDepth = 0;
  CImageDocRawData* rawData = nullptr;  // retained
  int32_t untitled = 1;
  int32_t dirty = 0;
  ZRRect bounds{0, 0, 0, 0};
  // Runs on success as well as on failure. After a successful load these are the last references
  // this document holds to the replaced layers; after a failed one restore() has already taken
  // references of its own, so dropping these leaves the restored state intact.
  ~LoadSnapshot() {
    if (nativeDoc != nullptr) ZRDocRelease(nativeDoc);
    for (KLLayer* layer : layers) layer->Release();
    if (rawData != nullptr) ZRDocRawDataRelease(rawData);
  }
};

// Batch workers make documents side by side: the number is taken atomically.
KLDoc::KLDoc(const KLDocServices& services)
    : mDocID(std::atomic_ref<int32_t>(sNextDocID).fetch_add(1) + 1), mServices(services), mDocEmitter(new KLDocEmitter()) {}

// The order matters. DeleteAll goes through DoDeleteLayer, which takes layers out of both the
// native document and the preview model and may clear the target layer, and that in turn asks the
// tool manager for its current tool. All three therefore have to outlive the layers and are let go
// afterwards.
KLDoc::~KLDoc() {
  releaseGroup();
  if (mSpareBrushMask != nullptr) mSpareBrushMask->Release();
  if (mStackCtrlr != nullptr) mStackCtrlr->Release();
  if (mDocContext != nullptr) mDocContext->Release();
  // The layers leave the preview model while it is still held: the tab that shared it may
  // be gone already.
  DeleteAll(0);
  if (mPreviewModel != nullptr) ZRPreviewModelRelease(mPreviewModel);
  mPreviewModel = nullptr;
  if (mNativeDoc != nullptr) ZRDocRelease(mNativeDoc);
  if (mBookmark != nullptr) mBookmark->Release();
  if (mToolManager != nullptr) {
    mToolManager->Dispose();
    mToolManager->Release();
    mToolManager = nullptr;  // letting the view controller go below must not reach it
  }
  if (mRawData != nullptr) ZRDocRawDataRelease(mRawData);
  // Setting null releases the controller held until now. The tool manager pointer is already null
  // at this point, so the setter skips forwarding the change to it.
  setViewController(nullptr);
  if (mOverlayLayer != nullptr) mOverlayLayer->Release();  // the preview model went above
  // The current context is a plain pointer shared by the layers; left in place it would go on
  // pointing at this document after its destruction.
  if (KLLayerDocContext::current() == this) KLLayerDocContext::setCurrent(nullptr);
  delete mDocEmitter;
  mDrawing.releaseDrawMsgReceivers();
}

// ---- Binding and fields ------------------------------------------------------------------------

void KLDoc::init(ZRCoreView* view) {
  mPreviewerKind = kHBXPreviewerCoreView;
  mCoreView = view;
  if (mToolManager != nullptr) {
    mToolManager->Dispose();
    mToolManager->Release();
  }
  mToolManager = mServices.toolManagers(kHBXPreviewerCoreView);
  if (mToolManager != nullptr) mToolManager->Init(nullptr, hostInterface(), this);
}

// Makes the tool manager on first request, for the previewer kind set at that moment. The maker
// may answer null; nothing is remembered then, and the next call tries again.
KLDocToolManager* KLDoc::ensureToolManager() {
  if (mToolManager == nullptr) {
    mToolManager = mServices.toolManagers(mPreviewerKind);
    if (mToolManager != nullptr) mToolManager->Init(nullptr, hostInterface(), this);
  }
  return mToolManager;
}

HBXToolManager* KLDoc::toolManager() { return ensureToolManager(); }

void KLDoc::setPreviewType(HBXPreviewer kind) {
  mPreviewerKind = kind;
  if (mToolManager != nullptr) mToolManager->setPreviewerKind(kind);
}

// The new document is retained before the old one is released. With the opposite order, passing
// the document already held could destroy it before it is stored again. The setters below keep the
// same order for the same reason.
void KLDoc::setNativeDoc(__ZRDoc* doc) {
  if (doc != nullptr) ZRDocRetain(doc);
  if (mNativeDoc != nullptr) ZRDocRelease(mNativeDoc);
  mNativeDoc = doc;
}

void KLDoc::setStackCtrlr(ZRCoreStackCtrlr* controller) {
  if (controller != nullptr) controller->AddRef();
  if (mStackCtrlr != nullptr) mStackCtrlr->Release();
  mStackCtrlr = controller;
}

void KLDoc::setDocContext(HBXDocContext* context) {
  if (context != nullptr) context->AddRef();
  if (mDocContext != nullptr) mDocContext->Release();
  mDocContext = context;
}

void KLDoc::setBookmark(ZRBookmark* bookmark) {
  if (bookmark != nullptr) bookmark->AddRef();
  if (mBookmark != nullptr) mBookmark->Release();
  mBookmark = bookmark;
}

// The tool manager is told as well, so that its tools do not keep working with the previous
// controller. Null is accepted and lets the current one go.
void KLDoc::setViewController(ZRCoreViewController* controller) {
  if (controller != nullptr) controller->AddRef();
  if (mViewController != nullptr) mViewController->Release();
  mViewController = controller;
  if (mToolManager != nullptr) mToolManager->setViewController(controller);
}

// ---- Names and paths ------------------------------------------------------------------------------

QString KLDoc::displayName() const {
  QString name;
  if (mNativeDoc != nullptr) name = fromCF(ZRDocGetName(mNativeDoc));
  // A document that has a title shows the native name exactly as it is, extension included.
  if (mUntitled == 0) return name;
  // An untitled document that nevertheless has a path shows the translated "Untitled" in place of
  // its native name; without a path its own name is kept if it has one. So "photo.jpg" becomes
  // "photo.psd" without a path and "Untitled.psd" with one.
  const bool hasPath = mNativeDoc != nullptr && ZRDocGetPath(mNativeDoc) != nullptr;
  if (name.isEmpty() || hasPath) name = QCoreApplication::translate("KLUtils", "Untitled");
  // An untitled document is saved as a Photoshop file: its name says so. A leading dot
  // belongs to the name.
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  // Testing for more than 0 covers both no dot (-1) and a leading dot (0): ".notes" becomes
  // ".notes.psd", while "a.b.jpg" becomes "a.b.psd".
  if (dot > 0) name.truncate(dot);
  return name + QStringLiteral(".psd");
}

ZRString KLDoc::displayNameZRString() { return ZRQtStringUtils::createZRStringFromQString(displayName()); }

QString KLDoc::displayNameWithInfo() {
  // For a document with this option the depth recorded at load is shown, since the native
  // document's present depth can differ from that of the file. A zoom of 0.5 on an 8-bit "a.psd"
  // reads "a.psd @ 50.0% 8-bit".
  const int32_t shownDepth = hasDocOption16Bit() ? mOriginalDepth : depth();
  return QStringLiteral("%1 @ %2% %3-bit")
      .arg(displayName())
      .arg(static_cast<double>(currentZoom()) * 100.0, 0, 'f', 1)
      .arg(shownDepth);
}

QString KLDoc::docPath() { return mNativeDoc != nullptr ? pathOfURL(ZRDocGetPath(mNativeDoc)) : QString(); }

// Does nothing without a native document, since the path is stored there and not in this object.
// It changes neither the untitled flag nor the original path.
void KLDoc::setDocPath(const QString& path) {
  if (mNativeDoc == nullptr) return;
  CFURLRef url = ZRQtStringUtils::createFileSystemRepresentationFromQString(path, false);
  ZRDocSetPath(mNativeDoc, url);
  if (url != nullptr) CFRelease(url);
}

// The type is worked out from the path, not from the contents. Without a native document or a path
// it is 0, and canBeSmart() is then false.
int32_t KLDoc::docType() const {
  CFURLRef url = mNativeDoc != nullptr ? ZRDocGetPath(mNativeDoc) : nullptr;
  return url != nullptr ? ZRImageFormatGetTypeFromPath(url) : 0;
}

bool KLDoc::canBeSmart() const {
  const int32_t type = docType();
  return type == 4 || type == 7;
}

QString KLDoc::docExtension() const {
  CFURLRef url = mNativeDoc != nullptr ? ZRDocGetPath(mNativeDoc) : nullptr;
  if (url == nullptr) return QString();
  // The Copy function hands over a reference, so it is released once the text has been copied into
  // the QString.
  CFStringRef ext = ZRFileMgrGetNormalizedExtCopy(url);
  const QString out = fromCF(ext);
  if (ext != nullptr) CFRelease(ext);
  return out;
}

int32_t KLDoc::depth() const { return mNativeDoc != nullptr ? ZRDocGetDepth(mNativeDoc) : 0; }

bool KLDoc::hasDocOption16Bit() const { return mNativeDoc != nullptr && ZRDocGetOptions(mNativeDoc) == 2; }

// Without a native document this is an empty rectangle, so callers can test width and height
// instead of checking for the document first.
ZRRect KLDoc::canvasRect() const { return mNativeDoc != nullptr ? ZRDocGetBounds(mNativeDoc) : ZRRect{0, 0, 0, 0}; }

ZRAffineTransform KLDoc::OrientationToTransform(ZROrientation orientation) {
  return KLLayer::OrientationToTransform(orientation);
}

// Compares the six coefficients exactly, with no tolerance: two transforms that should agree but
// were computed along different routes may differ in the last bit and count as different.
bool KLDoc::AreTransformsEqual(const ZRAffineTransform& a, const ZRAffineTransform& b) {
  return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
}

__ZRColorProfile* KLDoc::colorProfile() { return mNativeDoc != nullptr ? ZRDocGetColorProfile(mNativeDoc) : nullptr; }

// Fills in what the photo's metadata knows and leaves the other fields of `data` at the values the
// caller gave them. It answers an error when there is no metadata or when the camera name
// correction fails.
int32_t KLDoc::lensData(HBXLensData& data) {
  __ZRMetaData* meta = mNativeDoc != nullptr ? ZRDocGetMetaData(mNativeDoc) : nullptr;
  if (meta == nullptr) {
    ZR_LOG_EVENT(kZRObjectNotObtainedErr);
    return kZRObjectNotObtainedErr;
  }
  // The four copies are owned by the reference holders, which release them on every way out,
  // including the early return below.
  const ZRCFRef<CFStringRef> make(ZRMetaDataGetMakeCopy(meta)), model(ZRMetaDataGetModelCopy(meta));
  const ZRCFRef<CFStringRef> lensMake(ZRMetaDataGetLensMakeCopy(meta)), lensModel(ZRMetaDataGetLensModelCopy(meta));
  if (make.get() != nullptr) data.cameraMake = ZRString(make.get());
  if (model.get() != nullptr) data.cameraModel = ZRString(model.get());
  if (lensMake.get() != nullptr) data.lensMaker = ZRString(lensMake.get());
  if (lensModel.get() != nullptr) data.lensModel = ZRString(lensModel.get());

  // A photo that names no lens: cameras whose files carry a mistaken or abbreviated name
  // are corrected, and the corrected maker is taken for the lens's maker (the body's own
  // lens line). The raw engine has no lens profiles to match the names against, so the
  // record keeps the photo's own lens names.
  if (make.get() != nullptr && model.get() != nullptr && lensMake.get() == nullptr && lensModel.get() == nullptr) {
    CFStringRef correctedMake = nullptr, correctedModel = nullptr;
    bool corrected = false;
    const int32_t result = ZRMetaDataCorrectCameraModel(meta, model.get(), &correctedMake, &correctedModel, &corrected);
    if (result != 0) {
      if (result != kUserCancelledErr) ZRLogUTF8("KLDoc::lensData() %d\n", result);
      // At this point the names found have already been written to `data`, while the aperture and
      // focal lengths have not been touched.
      return result;
    }
    if (corrected && correctedMake != nullptr) data.lensMaker = ZRString(correctedMake);
  }

  const float aperture = ZRMetaDataGetAperture(meta);
  // A value of 0 means that the photo does not tell, so the caller's value stays.
  if (aperture > 0.0f) data.aperture = aperture;
  // The focal length as stored, fractions of a millimetre kept (18.5 mm is not 18 mm to a
  // lens profile); a stored denominator of 0 gives no value and leaves the record's.
  const float focal = ZRMetaDataGetFocalLength(meta);
  if (focal > 0.0f) data.focalLength = focal;
  const float focal35 = ZRMetaDataGet35mmFocalLengthEquivalent(meta);
  if (focal35 > 0.0f) data.focalLength35mm = focal35;
  return 0;
}

// Asks the catalogue for the id it has for the path and, when that gives none, has it discover the
// photo and takes the id from the item found. Failures are logged but not returned: the caller
// gets an empty string.
QString KLDoc::exploreGlobalID() {
  const QString path = docPath();
  // This accessor gives a reference, so each way out has to release the service. exploreKey() uses
  // the lending accessor and must not release.
  ZRExploreService* catalogue = mServices.exploreAddRef();
  if (path.isEmpty() || catalogue == nullptr) {
    if (catalogue != nullptr) catalogue->Release();
    return QString();
  }
  QString guid;
  int32_t result = catalogue->guidFromPath(ZRQtPath(path), guid);
  if (result != 0 && result != kUserCancelledErr) ZR_LOG_EVENT(result);
  // The test is on the id and not on the result code, so a lookup that failed and one that found
  // nothing both go on to the discovery.
  if (guid.isEmpty()) {
    ZRExploreBaseItem* item = nullptr;
    result = catalogue->discoverPhoto(ZRQtPath(path), item, false);
    if (result != 0 && result != kUserCancelledErr) ZR_LOG_EVENT(result);
    if (item != nullptr) {
      guid = item->guid();
      item->Release();
    }
  }
  catalogue->Release();
  return guid;
}

ZRExploreKey KLDoc::exploreKey() {
  const QString path = docPath();
  ZRExploreService* catalogue = mServices.explore();
  ZRExploreKey key;
  // Without a path or a catalogue the answer is a default-made key.
  if (path.isEmpty() || catalogue == nullptr) return key;
  catalogue->keyFromPath(ZRQtPath(path), key);
  return key;
}

void KLDoc::dumpLayerInfo() {
  ZRLogUTF8("Dumping %d layer(s) for KLDoc:%p\n", static_cast<int>(mLayers.size()), static_cast<void*>(this));
  for (KLLayer* layer : mLayers) {
    const QString name = fromCF(layer->LayerName());
    ZRLogUTF8("   Layer id:%d name:%s\n", layer->GetLayerID(),
              name.isEmpty() ? "<no name>" : name.toUtf8().constData());
    for (int id : layer->GetMaskIDs()) {
      KLMask* mask = layer->GetMaskWithID(id);
      // An id for which the layer gives no mask is listed as a brush mask.
      const KLMaskType type = mask != nullptr ? mask->getType() : kKLMaskTypeBrush;
      ZRLogUTF8("      Mask id:%d type:%s\n", id,
                type == kKLMaskTypeBug ? "bug" : type == kKLMaskTypeHidden ? "hidden" : "brush");
    }
  }
}

bool KLDoc::showDebugMenu() { return mServices.settings().mShowDebug != 0; }

// ---- Tree item -------------------------------------------------------------------------------

KLTreeItem* KLDoc::childAtIndex(int index) const { return GetLayerAtIndex(index); }

// Compares by identity, not by id or name. `found` may be null; the index is -1 when the item is
// not one of the layers, and the overlay layer is not found here either.
int KLDoc::indexOfChild(const KLTreeItem* item, bool* found) const {
  int index = -1;
  for (int i = 0; i < mLayers.size(); ++i)
    if (mLayers.at(i) == item) {
      index = i;
      break;
    }
  if (found != nullptr) *found = index >= 0;
  return index;
}

// ---- Layers -----------------------------------------------------------------------------------

KLLayer* KLDoc::GetLayer(int32_t index) const {
  return index == kOverlayLayerID ? mOverlayLayer : GetLayerAtIndex(index);
}

KLLayer* KLDoc::GetLayerAtIndex(int32_t index) const {
  return index >= 0 && index < mLayers.size() ? mLayers.at(index) : nullptr;
}

KLLayer* KLDoc::layerWithID(int32_t layerID) const {
  if (layerID == kOverlayLayerID) return mOverlayLayer;
  for (KLLayer* layer : mLayers)
    if (layer->GetLayerID() == layerID) return layer;
  return nullptr;
}

int32_t KLDoc::indexOfLayer(const KLLayer* layer) const {
  for (int i = 0; i < mLayers.size(); ++i)
    if (mLayers.at(i) == layer) return i;
  return -1;
}

// The overlay's id maps to itself, so the result can be handed to GetLayer() and gives the overlay
// back. It is not a position in the array: a caller that uses it as one has to rule out 0x7fff as
// well as -1.
int32_t KLDoc::indexOfLayerWithID(int32_t layerID) const {
  if (layerID == kOverlayLayerID) return kOverlayLayerID;
  for (int i = 0; i < mLayers.size(); ++i)
    if (mLayers.at(i)->GetLayerID() == layerID) return i;
  return -1;
}

// Looks at the array alone and answers 0 for an index outside it, whereas targetLayer() answers -1
// for "none".
int32_t KLDoc::layerIDAtIndex(int32_t index) {
  KLLayer* layer = GetLayerAtIndex(index);
  return layer != nullptr ? layer->GetLayerID() : 0;
}

QList<int32_t> KLDoc::getLayerIDOrder() const {
  QList<int32_t> ids;
  for (KLLayer* layer : mLayers) ids.append(layer->GetLayerID());
  return ids;
}

// Gives giveLayerUniqueName its starting point: "Layer 12" yields "Layer" with `number` set to 12.
// `number` is written only when the split succeeds, so the caller's initial value acts as the
// default.
QString KLDoc::createBaseString(const QString& name, int32_t& number) {
  if (name.size() < 2) return name;
  int i = name.size() - 1;
  while (i >= 0 && name.at(i).unicode() <= 255 && name.at(i).isDigit()) --i;
  const int digits = name.size() - 1 - i;
  // At least one digit, a blank before them, and the digits not reaching the first two
  // characters ("A 5" is "A" and 5; "12" and "Ab1" stay whole).
  if (digits == 0 || i < 1 || name.at(i) != QLatin1Char(' ')) return name;
  // A run of digits too large for 32 bits fails to convert, and the whole name, digits included,
  // is then the base.
  bool ok = false;
  const int32_t value = name.mid(i + 1).toInt(&ok);
  if (!ok) return name;
  number = value;
  return name.left(i);
}

// Leaves an empty name and a name nobody else uses alone. Otherwise it counts up from the number
// already in the name: with "Layer 3" taken it tries "Layer 3" again, then "Layer 4"; with "Layer"
// taken it starts at "Layer 1".
void KLDoc::giveLayerUniqueName(__ZRLayer* layer) const {
  const QString name = fromCF(ZRLayerGetName(layer));
  if (name.isEmpty()) return;
  // The layer itself is left out of the comparison by its native reference, so the check also
  // works for a layer already in the array. The match is exact and case-sensitive.
  auto taken = [this, layer](const QString& candidate) {
    for (KLLayer* other : mLayers)
      if (other->GetLayerRef() != layer && fromCF(other->LayerName()) == candidate) return true;
    return false;
  };
  if (!taken(name)) return;
  int32_t n = 1;
  const QString base = createBaseString(name, n);
  QString candidate;
  do {
    candidate = QStringLiteral("%1 %2").arg(base).arg(n++);
  } while (taken(candidate));
  CFStringRef text = toCF(candidate);
  ZRLayerSetName(layer, text);
  CFRelease(text);
}

// Keeps three orders in step: the array, the native document and, if there is one, the preview
// model. When the preview refuses the layer, the array and the native document still hold it;
// loadNativeDoc relies on restore() to take it out again.
int32_t KLDoc::DoAddLayer(KLLayer* layer, long position, bool emitSignal, unsigned addFlags) {
  if (layer == nullptr || mNativeDoc == nullptr) return kZRBadArgumentErr;
  // Taken before the insertion, because the choice of branch and the row announced below both
  // refer to the old size.
  const int32_t count = layerCount();
  giveLayerUniqueName(layer->GetLayerRef());
  layer->setParent(this);
  int32_t result = 0;
  // Bit 1 asks the native document to keep the layer's id instead of giving it one. Loading a
  // saved state and restoring after a failure depend on it.
  const bool keepID = (addFlags & 1) != 0;
  if (position < count) {
    // The anchor is the layer now at the position, which the new one will sit above. It has to be
    // read before the insertion: afterwards the same index names the new layer itself.
    KLLayer* anchor = GetLayer(static_cast<int32_t>(position));
    // This reference belongs to the array, and DoDeleteLayer releases it. The caller keeps its own
    // and has to let it go, as loadLayers does.
    layer->AddRef();
    mLayers.insert(static_cast<int>(position), layer);
    ZRDocAddLayer(mNativeDoc, layer->GetLayerRef(), static_cast<int32_t>(position), keepID);
    if (mPreviewModel != nullptr && anchor != nullptr)
      result = ZRPreviewModelInsertLayer(mPreviewModel, layer->GetPreviewLayerRef(), HBXFourCC("inBF"),
                                         anchor->GetLayerID());
  } else {
    layer->AddRef();
    mLayers.append(layer);
    ZRDocAddLayer(mNativeDoc, layer->GetLayerRef(), -1, keepID);
    if (mPreviewModel != nullptr)
      result = ZRPreviewModelInsertLayer(mPreviewModel, layer->GetPreviewLayerRef(), HBXFourCC("inBT"),
                                         static_cast<int32_t>(position));
  }
  if (result == 0) {
    if (!keepID) layer->SetLayerID(layer->GetLayerID());
    mDirty = 1;
    if (emitSignal && mPreviewModel != nullptr) {
      // A position past the end is announced as the old count, which is the index the layer really
      // got: with 3 layers and position 10 the row is 3.
      mServices.emitter().emitLayersAdded(mDocID, position < count ? static_cast<int>(position) : count, 1,
                                                      false);
      flushPreviewVRAMCache();
      refresh(4);
    }
  } else {
    ZRLogUTF8("KLDoc::DoAddLayer(layerID: %d, position: %ld, count: %d, emitSignal: %s) %d\n", layer->GetLayerID(),
              position, count, emitSignal ? "true" : "false", result);
  }
  return result;
}

// The index alone decides which layer goes; the layer argument is not used. The removal runs from
// the outside in: the native document and the preview first, then the array, the target and the
// parent, and the array's reference last.
int32_t KLDoc::DoDeleteLayer(KLLayer* layer, long index, int emitSignal) {
  (void)layer;
  if (index < 0 || index >= mLayers.size()) return 0;
  KLLayer* removed = mLayers.at(static_cast<int>(index));
  // Both messages hang on this one flag, so the listeners get either the pair around the change or
  // nothing. A caller removing several layers passes 0 and sends its own pair, as loadNativeDoc
  // does.
  const bool notify = emitSignal != 0 && mPreviewModel != nullptr;
  if (notify)
    mServices.emitter().emitDocModelMsg(
        KLDocModelMsg(kKLDocModelMsgRowsWillBeRemoved, mDocID, static_cast<int32_t>(index), 0, 1));
  if (mNativeDoc != nullptr) ZRDocRemoveLayer(mNativeDoc, removed->GetLayerRef());
  if (mPreviewModel != nullptr && removed->GetPreviewLayerRef() != nullptr)
    ZRPreviewModelRemoveLayer(mPreviewModel, removed->GetPreviewLayerRef());
  mLayers.removeAt(static_cast<int>(index));
  // The target pointer holds no reference, so it has to be cleared before the release below. The
  // layer is still alive here, which matters because clearing hands the old target to
  // prepareLayerForBrushing.
  if (mTargetLayer == removed) ClearTargetLayer();
  removed->setParent(nullptr);
  removed->Release();
  mDirty = 1;
  if (notify)
    mServices.emitter().emitDocModelMsg(
        KLDocModelMsg(kKLDocModelMsgRowsRemoved, mDocID, static_cast<int32_t>(index), 0, 1));
  if (notify) {
    flushPreviewVRAMCache();
    refresh(4);
  }
  return 0;
}

// Goes from the last layer to the first, so that a removal does not shift the indexes still to
// come. The undo stack is emptied under the same condition on which undoStack() lends it out, a
// preview model.
void KLDoc::DeleteAll(int emitSignal) {
  for (int i = static_cast<int>(mLayers.size()) - 1; i >= 0; --i) DoDeleteLayer(mLayers.at(i), i, emitSignal);
  if (mPreviewModel != nullptr) mUndoStack.clear();
}

// Takes an index, while setTargetLayer below, which differs only in the case of its first letter,
// takes a layer id. An index or id that finds no layer clears the target.
void KLDoc::SetTargetLayer(int32_t index) { setTargetLayerInternal(GetLayer(index)); }

void KLDoc::setTargetLayer(int32_t layerID) { setTargetLayerInternal(layerWithID(layerID)); }

void KLDoc::ClearTargetLayer() { setTargetLayerInternal(nullptr); }

int32_t KLDoc::targetLayer() { return mTargetLayer != nullptr ? mTargetLayer->GetLayerID() : -1; }

// The one place where the target changes during normal use. It tells the native document, the
// preview, the brushing masks, the listeners and the mask bug tool, in that order. Without a
// preview model it stops after the native document and the pointer.
void KLDoc::setTargetLayerInternal(KLLayer* layer) {
  if (mNativeDoc != nullptr) ZRDocSetTargetLayer(mNativeDoc, layer != nullptr ? layer->GetLayerRef() : nullptr);
  if (mPreviewModel != nullptr && layer != nullptr && layer->GetPreviewLayerRef() != nullptr)
    ZRPreviewModelSelectLayer(mPreviewModel, layer->GetPreviewLayerRef());
  // Worked out before the pointer is overwritten. Selecting the same layer again still updates the
  // native document and the preview and prepares the brush mask, but sends no change message.
  const bool changed = mTargetLayer != layer;
  if (mPreviewModel != nullptr) (void)prepareLayerForBrushing(mTargetLayer, layer);  // logged where it failed
  // Set after the preparation, which needs the old target and the new one, and before the message,
  // so that a listener asking for the target layer gets the new one.
  mTargetLayer = layer;
  if (mPreviewModel == nullptr) return;
  if (changed) mServices.emitter().emitTargetLayerChanged(layer);
  // The mask bug tool follows the target layer while it is the current tool.
  if (changed && mToolManager != nullptr && mToolManager->CurrentToolName() == kHBXPreviewerToolMaskBug) {
    if (auto* tool = dynamic_cast<KLDocMaskBugTool*>(mToolManager->GetTool(kHBXPreviewerToolMaskBug)))
      tool->OnTargetLayerChanged();
  }
}

// ---- Loading ------------------------------------------------------------------------------------

void KLDoc::restore(LoadSnapshot& snapshot) {
  for (int i = static_cast<int>(mLayers.size()) - 1; i >= 0; --i) DoDeleteLayer(mLayers.at(i), i, 0);
  setNativeDoc(snapshot.nativeDoc);
  if (mNativeDoc != nullptr) ZRDocSetBounds(mNativeDoc, snapshot.bounds);
  for (int i = 0; i < snapshot.layers.size(); ++i) {
    KLLayer* layer = snapshot.layers.at(i);
    // Back at its old place with its old id; the native document gets its layer back when
    // the load had taken it out.
    layer->AddRef();
    mLayers.append(layer);
    layer->setParent(this);
    if (mNativeDoc != nullptr && ZRDocGetIndexOfLayer(mNativeDoc, layer->GetLayerRef()) < 0)
      ZRDocAddLayer(mNativeDoc, layer->GetLayerRef(), i, true);
  }
  mOriginalDepth = snapshot.originalDepth;
  // The held data and the snapshot's may be the same object, so the retain comes before the
  // release.
  if (snapshot.rawData != nullptr) ZRDocRawDataRetain(snapshot.rawData);
  if (mRawData != nullptr) ZRDocRawDataRelease(mRawData);
  mRawData = snapshot.rawData;
  mUntitled = snapshot.untitled;
  // Reset by hand so that the call below treats the old target as a change and announces it again.
  mTargetLayer = nullptr;
  if (snapshot.target != nullptr && indexOfLayer(snapshot.target) >= 0) setTargetLayerInternal(snapshot.target);
  else if (mNativeDoc != nullptr) ZRDocSetTargetLayer(mNativeDoc, nullptr);
  // Comes last because each DoDeleteLayer above sets the flag to 1.
  mDirty = snapshot.dirty;
}

// Runs in stages: take a snapshot, remove the old layers where the status replaces them, normalize
// the incoming document, settle the native document for the status, take over the raw data, then
// let loadLayers build the layers. `doc` stays the caller's, and the layers come from the
// normalized document.
int32_t KLDoc::loadNativeDoc(__ZRDoc* doc, KLDocLoadStatus status, int32_t index, HBXPreviewer kind,
                             bool takeComposite) {
  (void)kind;
  if (doc == nullptr) return logLoad("KLDoc::loadNativeDoc() ", kZRObjectNotObtainedErr);
  // Remembered as a position, because the layers built later come from the normalized document and
  // not from `doc`.
  int32_t targetIndex = -1;
  if (__ZRLayer* target = ZRDocGetTargetLayer(doc)) targetIndex = ZRDocGetIndexOfLayer(doc, target);

  LoadSnapshot snapshot;
  if (mNativeDoc != nullptr) {
    snapshot.nativeDoc = mNativeDoc;
    ZRDocRetain(mNativeDoc);
    snapshot.bounds = ZRDocGetBounds(mNativeDoc);
  }
  // These extra references are what keep the old layers alive through the removal below, so that
  // they can be put back.
  for (KLLayer* layer : mLayers) {
    layer->AddRef();
    snapshot.layers.append(layer);
  }
  snapshot.target = mTargetLayer;
  snapshot.originalDepth = mOriginalDepth;
  snapshot.rawData = mRawData;
  if (mRawData != nullptr) ZRDocRawDataRetain(mRawData);
  snapshot.untitled = mUntitled;
  snapshot.dirty = mDirty;
  // Captures the snapshot by reference and restores before logging, so each failing step below can
  // return its code directly with the document put back.
  auto fail = [&](int32_t result) {
    restore(snapshot);
    return logLoad("KLDoc::loadNativeDoc() ", result);
  };

  if ((status == kKLDocLoadFile || status == kKLDocLoadSavedState) && !mLayers.isEmpty()) {
    const int32_t count = layerCount();
    const bool notify = mPreviewModel != nullptr;
    // The rows are announced once as a block around all the removals, which are themselves silent.
    // With 4 layers the listeners see one pair of messages for rows 0 to 3 and not four pairs.
    if (notify)
      mServices.emitter().emitDocModelMsg(
          KLDocModelMsg(kKLDocModelMsgRowsWillBeRemoved, mDocID, 0, 0, count));
    for (int i = count - 1; i >= 0; --i) DoDeleteLayer(mLayers.at(i), i, 0);
    ClearTargetLayer();
    if (notify)
      mServices.emitter().emitDocModelMsg(KLDocModelMsg(kKLDocModelMsgRowsRemoved, mDocID, 0, 0, count));
  }
  mOriginalDepth = ZRDocGetOriginalDepth(doc);

  __ZRDoc* normalized = nullptr;
  int32_t result = ZRDocCreateNormalizedDoc(doc, false, &normalized);
  // Holds a reference to the pointer variable, so whatever it contains on leaving the function is
  // released on every return, including one where the normalization failed.
  struct Release {
    __ZRDoc*& doc;
    ~Release() {
      if (doc != nullptr) ZRDocRelease(doc);
    }
  } releaseNormalized{normalized};
  if (result != 0) return fail(result);

  // Done before the statuses part: for added layers the colour conversion below needs the incoming
  // document to have a usable profile.
  setDefaultColorProfileIfNecessary(normalized, mServices.settings().workingColorSpace());

  unsigned addFlags = 0;
  if (status == kKLDocLoadFile) {
    __ZRDoc* empty = nullptr;
    result = ZRDocCreateEmptyLayerDoc(normalized, &empty);
    if (result != 0) {
      if (empty != nullptr) ZRDocRelease(empty);
      return fail(result);
    }
    // setNativeDoc takes its own reference, so the one from the creation is released right after.
    setNativeDoc(empty);
    ZRDocRelease(empty);
    // The path is read from the native document just installed. "/a/photo.psd" makes the document
    // titled; a path without an extension, or none at all, leaves the flag as it was.
    if (!QFileInfo(docPath()).suffix().isEmpty()) mUntitled = 0;
    if (takeComposite) {
      // When the file carries no composite, the image of its top layer stands in; a document
      // without layers gives none, and nothing is set.
      __ZRImage* composite = ZRDocGetCompositeImage(doc);
      if (composite == nullptr) composite = ZRLayerGetImage(static_cast<__ZRLayer*>(const_cast<void*>(
          ZRDocGetLayerCount(doc) > 0 ? CFArrayGetValueAtIndex(ZRDocGetLayers(doc), 0) : nullptr)));
      if (composite != nullptr) ZRDocSetCompositeImage(mNativeDoc, composite);
    }
  } else if (status == kKLDocLoadAddLayers) {
    if (mNativeDoc == nullptr) return fail(kZRObjectNotObtainedErr);
    // Layers from another photo are shown and saved in this document's colours: their
    // pixels are brought into its profile before they become layers here. Without two
    // usable profiles there is nothing to convert between and the pixels stay as they are.
    __ZRColorProfile* own = ZRDocGetColorProfile(mNativeDoc);
    if (ZRColorProfileIsValid(own) && ZRColorProfileIsValid(ZRDocGetColorProfile(normalized))) {
      result = ZRDocConvertColorProfile(normalized, own, nullptr);
      if (result != 0) return fail(result);
    }
  } else {
    if (mNativeDoc == nullptr) return fail(kZRObjectNotObtainedErr);
    // The layers of a saved state keep their ids, so that what refers to a layer by id still finds
    // it.
    addFlags = 1;
  }

  CImageDocRawData* raw = nullptr;
  // A document that has raw data replaces what is held. The new data is retained before the old is
  // released, as the two may be the same object.
  if (ZRDocGetRawData(doc, &raw) == 0 && raw != nullptr) {
    ZRDocRawDataRetain(raw);
    if (mRawData != nullptr) ZRDocRawDataRelease(mRawData);
    mRawData = raw;
  }
  if (stagedForGPU()) return 0;  // developed on the GPU: no layers are built

  int32_t added = 0;
  result = loadLayers(normalized, status, index, addFlags, added);
  if (result != 0) return fail(result);

  // The native document stays for this status, so the canvas size of the saved state has to be
  // carried over to it explicitly.
  if (status == kKLDocLoadSavedState) ZRDocSetBounds(mNativeDoc, ZRDocGetBounds(normalized));
  // The remembered position is checked against the layers actually built before it is used as an
  // index.
  if (status == kKLDocLoadFile && targetIndex >= 0 && targetIndex < layerCount()) SetTargetLayer(targetIndex);
  if (mPreviewWidget == nullptr) return 0;
  flushPreviewVRAMCache();
  refresh(4);
  return updateOverlayLayer();
}

// Turns each native layer into a KLLayer and adds it, stopping at the first failure. `added`
// counts the layers that went in without error; undoing a partial load is left to the caller.
int32_t KLDoc::loadLayers(__ZRDoc* doc, KLDocLoadStatus status, int32_t index, unsigned addFlags, int32_t& added) {
  added = 0;
  // A negative index means "after the last layer". With 2 layers present and 3 to load, index -1
  // gives positions 2, 3 and 4, each an append, while index 0 gives 0, 1 and 2, so the new layers
  // keep their order above the old ones.
  const int32_t position = index >= 0 ? index : layerCount();
  CFArrayRef layers = ZRDocGetLayers(doc);
  const CFIndex count = layers != nullptr ? CFArrayGetCount(layers) : 0;
  int32_t result = 0;
  if (status == kKLDocLoadFile && mPreviewWidget != nullptr) {
    // The preview's canvas is the loaded file's.
    const ZRRect bounds = ZRDocGetBounds(doc);
    if (bounds.width > 0 && bounds.height > 0)
      ZRPreviewViewSetCanvasSize(mPreviewWidget->imagingViewRef(), ZRSize{bounds.width, bounds.height});
  }
  for (CFIndex i = 0; i < count; ++i) {
    auto* native = static_cast<__ZRLayer*>(const_cast<void*>(CFArrayGetValueAtIndex(layers, i)));
    // A file's mask may have a rectangle of its own; the editors, the view and every later
    // move, crop and save keep a mask pixel for pixel with its layer.
    if ((result = ZRLayerFitLayerMask(native)) != 0) {
      logLoad("KLDoc::loadLayers() ", result);
      break;
    }
    __ZRLayer* converted = nullptr;
    // A depth of 0 means that there is no native document to match. This test also protects
    // CreateNormalizedLayer, which reads the native document without checking for it.
    if (depth() != 0 && ZRLayerGetImage(native) != nullptr && ZRImageGetDepth(ZRLayerGetImage(native)) != depth()) {
      result = CreateNormalizedLayer(native, converted);
      if (result != 0) break;
      native = converted;
    }
    // The new layer starts with one reference held here. Each way out of the loop body drops it;
    // after a successful DoAddLayer the array's reference keeps the layer.
    auto* layer = new KLLayer();
    result = layer->Initialize(native, false, mPreviewModel != nullptr);
    if (converted != nullptr) ZRLayerRelease(converted);
    if (result != 0) {
      ZRLogUTF8("    layer->Initialize failed\n");
      layer->Release();
      break;
    }
    // Layers from another photo arrive in the middle of this one.
    if (status == kKLDocLoadAddLayers && (result = centerLayer(layer)) != 0) {
      ZRLogUTF8("    centerLayer failed\n");
      layer->Release();
      break;
    }
    // Silent, because the rows are announced together after the loop.
    result = DoAddLayer(layer, position + static_cast<long>(i), false, addFlags);
    layer->Release();
    if (result != 0) break;
    ++added;
  }
  if (added > 0) {
    // DoAddLayer has marked the document dirty for each layer; a freshly opened file counts as
    // unchanged. For the other statuses the flag stays set.
    if (status == kKLDocLoadFile) mDirty = 0;
    else if (mPreviewModel != nullptr) mServices.emitter().emitLayersAdded(mDocID, index, added, true);
  }
  if (result != 0) ZRLogUTF8("KLDoc::loadLayers() There was an issue loading layers %d\n", result);
  return result;
}

int32_t KLDoc::setDefaultColorProfileIfNecessary(__ZRDoc* doc, const QString& workingSpace) {
  // A document without a usable profile is taken to be in the working space; a load never
  // fails for want of a profile.
  __ZRColorProfile* current = ZRDocGetColorProfile(doc);
  if (current != nullptr && ZRColorProfileIsValid(current)) return 0;
  CFStringRef name = toCF(workingSpace);
  // A profile that cannot be made is logged and the document goes on without one, which is why the
  // answer is 0 on this path too.
  __ZRColorProfile* profile = nullptr;
  const int32_t result = ZRColorProfileCreateWithName(name, &profile);
  CFRelease(name);
  if (result == 0 && profile != nullptr) ZRDocSetColorProfile(doc, profile);
  else logLoad("KLDoc::setDefaultColorProfileIfNecessary() ", result != 0 ? result : kZRObjectNotObtainedErr);
  if (profile != nullptr) ZRColorProfileRelease(profile);
  return 0;
}

// Builds a new layer from the source's name and bounds, in the document's colour space and depth,
// and converts the image and the layer mask into it. `out` is null on failure; on success the
// caller owns the reference and has to release it. The document must have a native document.
int32_t KLDoc::CreateNormalizedLayer(__ZRLayer* source, __ZRLayer*& out) {
  out = nullptr;
  int32_t result = 0;
  // The source may have no image yet, so one is made first; this changes `source` itself.
  if (ZRLayerGetImage(source) == nullptr && (result = ZRLayerCreateImage(source)) != 0)
    return logLoad("KLDoc::CreateNormalizedLayer() ", result);
  __ZRLayer* layer = ZRLayerCreateWithParams(ZRLayerGetName(source), ZRDocGetColorSpaceType(mNativeDoc), depth(),
                                             ZRLayerGetBounds(source), 1, 0);
  if (layer == nullptr) return logLoad("KLDoc::CreateNormalizedLayer() ", kZRAllocationErr);
  __ZRImage* image = nullptr;
  result = ZRImageConvertToDepthWithTransparency(ZRLayerGetImage(source), depth(), &image);
  if (result == 0) {
    ZRLayerSetImage(layer, image);
    ZRImageRelease(image);
    __ZRMask* mask = ZRLayerGetLayerMask(source);
    // A mask without pixels is left out and does not count as a failure.
    if (mask != nullptr && ZRMaskGetImage(mask) != nullptr) {
      __ZRImage* maskImage = nullptr;
      result = ZRImageConvertToDepth(ZRMaskGetImage(mask), depth(), &maskImage);
      if (result == 0) {
        result = ZRLayerCreateLayerMask2(layer, maskImage);
        ZRImageRelease(maskImage);
      }
    }
  }
  // Reached by a failed image or mask conversion alike: the half-built layer is released and `out`
  // stays null.
  if (result != 0) {
    ZRLayerRelease(layer);
    return logLoad("KLDoc::CreateNormalizedLayer() ", result);
  }
  out = layer;
  return 0;
}
