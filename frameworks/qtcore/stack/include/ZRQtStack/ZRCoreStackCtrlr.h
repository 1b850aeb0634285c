// ZRCoreStackCtrlr: the adjustment stack of one photo: it owns the model (groups of
// bundles), the target bundle, the settings archive, the listeners and the class-wide
// bundle tables, and it makes every structural change, sending one change message per
// change. Subclasses (the editing module's and the filter tester's controllers) build
// their groups in configureModel and read archives through configureArchive.
//
// Threads: a controller and its model belong to one thread at a time (the main thread in
// the editing module; compare and detail views build and render clones on their own
// threads). Listeners are always called on the main thread (the thread of the
// QCoreApplication): a change made on another thread is posted there, with the message
// and the controller kept alive until it is delivered; without an application object
// listeners are called on the changing thread. mListenerMutex guards the listener list;
// the class-wide tables and node factories have locks of their own.
//
// Archives (createArchive, loadArchive; format in stack/ArchiveFormat.md) are XML
// property lists. Loading builds the whole new model beside the current one and takes it
// only when every node read: a failing archive leaves the stack as it was and answers the
// failure's code. Loading creates only registered node classes, bundles listed in a
// bundle table (or single-filter bundles named after their filter), and filters of the
// filter parameter table; every value is clamped to that table.
//
// Results are codes: 0, 1005 bad argument, 1016 not found or unknown class, 1025 not
// supported, 1027 malformed archive. Failures are logged where they are found.
//
// Reference counted (CBaseCore).
#pragma once

#include <ZRQtStack/IZRCoreStackCtrlr.h>
#include <ZRQtStack/ZRCoreStackTypes.h>
#include <ZRQtStack/ZRCoreViewDataProvider.h>
#include <ZRQtStack/ZRQtStackExport.h>

#include <ZRImaging/ZRImagingTypes.h>

#include <ZRCore/CBaseCore.h>
#include <ZRCore/CColorProfileTypes.h>
#include <ZRCore/ZRImageTypes.h>
#include <ZRDocument/ZRDocTypes.h>

#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFDictionary.h>

#include <QByteArray>
#include <QMutex>
#include <QPair>
#include <QString>
#include <QVector>

#include <functional>
#include <stdint.h>

class IZRCoreStackCreateArchiveDelegate;
class IZRCoreStackLoadArchiveDelete;
class ZRCoreStackBundle;
class ZRCoreStackBundleInfo;
class ZRCoreStackBundleInfoMgr;
class ZRCoreStackChangeMsg;
class ZRCoreStackGroup;
class ZRCoreStackListener;
class ZRCoreStackMaskGroup;
class ZRCoreStackModel;
class ZRCoreStackNode;
class ZRCoreImage;
class ZRCoreStackMips;
struct ZRCoreStackCreateImageParams;
class ZRCoreStackImageParams;
struct ZRCoreCropParams;

class ZRQTSTACK_EXPORT ZRCoreStackCtrlr : public ZRCoreViewDataProvider, public IZRCoreStackCtrlr {
 public:
  ZRCoreStackCtrlr();

  // Class-wide bundle tables, one per group class id, kept for the life of the process.
  // From JSON text (ZRCoreStackBundleInfoMgr::createFromJson) or a made table (retained).
  // A second table for a group replaces the first. 0 or the table's code.
  static int32_t registerBundleInfoMgr(const QString& groupClassID, const QByteArray& json);
  static int32_t registerBundleInfoMgr(const QString& groupClassID, ZRCoreStackBundleInfoMgr* mgr);
  // The row of the bundle class in the group's table (lent; rows live for the process), or
  // null.
  static ZRCoreStackBundleInfo* bundleInfoWithClassID(const QString& groupClassID, const QString& bundleClassID);
  // The first row of the bundle class in any table, in registration order, or null.
  static ZRCoreStackBundleInfo* bundleInfoWithClassID(const QString& bundleClassID);
  // 0 and a new bundle (+1) of the row's class (its registered class, else the plain
  // bundle) set up from the row; 1005 for null; codes of initWithBundleInfo.
  static int32_t createBundleInstance(ZRCoreStackBundleInfo* info, ZRCoreStackBundle*& bundle);

  // The model (lent; the controller owns it).
  ZRCoreStackModel* model() const { return mModel; }

  // Whether the loaded photo is a camera raw file, and its development data (lent; null for
  // other photos).
  bool rawState() const { return mSourceRawData != nullptr; }
  CImageDocRawData* sourceRawData() const { return mSourceRawData; }

  // Builds the model (configureModel), then didConfigure.
  virtual int32_t configure();
  // Overridden to build the controller's standard groups: 0.
  virtual int32_t configureModel();
  virtual int32_t didConfigure();

  // Structure. Each change sends one change message.
  ZRCoreStackGroup* groupWithClassID(const QString& classID) const;  // lent, or null
  // Inserts a group that has no parent; -1 appends.
  int32_t insertGroupAtIndex(ZRCoreStackGroup* group, int32_t index);
  int32_t removeGroup(ZRCoreStackGroup* group);
  // Inserts a bundle that has no parent into a group of this stack; -1 appends. The
  // change-kind text goes with the message (for example "lite").
  int32_t insertBundleAtIndex(ZRCoreStackGroup* group, int32_t index, ZRCoreStackBundle* bundle,
                              const QString& changeKind = QString());
  // Removes the bundle from its group (a target bundle stops being the target).
  int32_t removeBundle(ZRCoreStackBundle* bundle);
  // Moves the bundle within its group; -1 moves it to the end.
  int32_t moveBundleToIndex(ZRCoreStackBundle* bundle, int32_t index);
  // The bundle takes the archive dictionary (ZRCoreStackBundle::reloadInfo).
  int32_t reloadBundle(ZRCoreStackBundle* bundle, CFDictionaryRef info);
  // The bundle takes a copy of the mask (null removes its mask).
  int32_t reloadBundleMask(ZRCoreStackBundle* bundle, ZRCoreStackMaskGroup* mask);
  // The bundle goes back to its initial settings (ZRCoreStackBundle::reset).
  int32_t resetBundle(ZRCoreStackBundle* bundle);

  ZRCoreStackBundle* targetBundle() const { return mTargetBundle; }  // lent, or null
  // Retains the bundle (null clears) and tells the listeners when it changed.
  void setTargetBundle(ZRCoreStackBundle* bundle);

  // Archives. createArchive asks the delegate node by node (null: everything goes in) and
  // gives the XML property list (+1). createArchiveWithTarget also records the target
  // bundle. setArchive keeps the data (retained) for configureArchive, which builds the
  // model from it; loadArchive does both and answers configureArchive's code (1005 for
  // null data).
  int32_t createArchive(IZRCoreStackCreateArchiveDelegate* delegate, CFDataRef& data);
  int32_t createArchiveWithTarget(IZRCoreStackCreateArchiveDelegate* delegate, CFDataRef& data);
  void setArchive(CFDataRef data);
  CFDataRef archive() const { return mArchive; }  // lent, or null
  virtual int32_t configureArchive(IZRCoreStackLoadArchiveDelete* delegate);
  virtual int32_t loadArchive(CFDataRef data);

  // Live updates: between begin and end the pane writes a bundle many times during one
  // gesture. End answers whether the bundle's settings differ from those at begin. A
  // begin while one is open for the same bundle changes nothing; for another bundle it
  // ends the open one first.
  void beginLiveUpdate(ZRCoreStackBundle* bundle);
  bool endLiveUpdate();
  // Whether a live update is open.
  bool liveUpdate() const { return mLiveBundle != nullptr; }
  // Marks every node of the stack dirty (or clean) for the renderer.
  void markAllDirty(bool dirty);
  // Asks for a new render: the listeners' stackDidChange (after marking every node dirty
  // for a whole-stack change).
  void stackChanged(bool wholeStack);
  void stackChangedRetouch();

  // Listeners (not retained; a listener removes itself before it goes).
  void addListener(ZRCoreStackListener* listener);
  void removeListener(ZRCoreStackListener* listener);
  bool hasListeners() const;
  // Hands the message to the listeners on the main thread.
  void sendMessage(ZRCoreStackChangeMsg* message);

  // Masks of a bundle of this stack. makeMask answers the mask (lent) and makes one when
  // there is none; copyMask answers a deep copy (+1; 1016 without a mask); pasteMask gives
  // the bundle a copy of the group; invertMask makes a mask when there is none and
  // inverts it; resetMask empties it; makeLuminosityMask makes a mask when needed and
  // makes it a luminosity mask. 1025 for a bundle that does not support masks.
  int32_t makeMask(ZRCoreStackBundle* bundle, ZRCoreStackMaskGroup*& group);
  int32_t copyMask(ZRCoreStackBundle* bundle, ZRCoreStackMaskGroup*& group);
  int32_t pasteMask(ZRCoreStackBundle* bundle, ZRCoreStackMaskGroup* group);
  int32_t invertMask(ZRCoreStackBundle* bundle);
  int32_t resetMask(ZRCoreStackBundle* bundle);
  int32_t makeLuminosityMask(ZRCoreStackBundle* bundle);

  // Brush strokes on the target bundle's mask (ZRCoreStackBundle::beginStroke ...); 1016
  // without a target. endStroke answers 0 when the stroke changed the mask and leaves the
  // stroke-before and stroke-after groups on the bundle.
  int32_t beginStroke(const ZRCoreFilterBrushMaskParams& params, const StrokeElement& element);
  int32_t addToStroke(const StrokeElement& element);
  int32_t endStroke();

  // Bug edits of the target bundle (ZRCoreStackBundle's bug operations); 1016 without a
  // target. startBug opens an edit (the bundle's endBug closes it); addBug adds the model
  // (retained) as a new, selected bug; deleteBug removes one; both tell the listeners.
  // invalidateBug writes a bug's changed model into its mask and asks for a new render
  // (nothing for a model that is no bug of the target).
  int32_t startBug();
  int32_t addBug(__ZRPreviewBugModel* model);
  int32_t deleteBug(__ZRPreviewBugModel* model);
  void invalidateBug(__ZRPreviewBugModel* model);

  // The photo the loaded settings were made for (the model's orientation and size, which
  // archives carry). The sanity check passes when the settings name no size (made before
  // sizes were recorded) or name the photo's orientation and its size (either side first:
  // the catalogue may record the sensor's sides for an upright picture).
  int32_t settingsOrientation() const;
  ZRSize settingsDimension() const;
  bool settingsSanityCheck(int32_t orientation, int32_t width, int32_t height) const;
  // The orientation the stack starts from before it is turned (the model's).
  void setOriginalOrientation(int32_t orientation);

  // The model id keys the retouch and refine caches (never a file name itself).
  QString modelID() const override { return mModelID; }
  void setModelID(const QString& modelID) { mModelID = modelID; }
  ZRRectF origImageRectAt100() const override { return mOrigImageRect; }
  void setOrigImageRectAt100(ZRRectF rect) { mOrigImageRect = rect; }
  ZRRectF filteredImageRectAt100() const override { return mOrigImageRect; }
  float proxyMag() const override { return mProxyMag; }
  void setProxyMag(float magnification) { mProxyMag = magnification; }
  int32_t settingsVersion() const override { return kZRCoreStackArchiveVersion; }
  ZRPointF mapPointForward(ZRPointF point) const override { return point; }
  ZRPointF mapPointBackward(ZRPointF point) const override { return point; }
  int32_t mapPointsForward(int32_t, ZRPointF*) const override { return 0; }
  int32_t mapPointsBackward(int32_t, ZRPointF*) const override { return 0; }
  float rotationAngleForward() const override { return 0.0f; }
  float scalingFactorForward() const override { return 1.0f; }
  // A bundle that moves pixels (crop, transform, lens correction) changed: the mapping
  // between the unprocessed and the developed photo must be built again. This controller
  // maps nothing (identity), so it has nothing to drop; controllers that map override it.
  virtual void resetInverseTransform() {}
  // The crop changed by undo or redo: bundles that hold positions follow it. Nothing here;
  // the application's controller overrides it.
  virtual void cropBundles(const ZRCoreCropParams& params) { (void)params; }

  // Rendering (stack/render). The base image is the photo's pixels at proxyMag()
  // (retained; null clears); a new base image drops the lazy images made from the old.
  __ZRImage* baseImage() const { return mBaseImage; }
  void setBaseImage(__ZRImage* image);
  // Loads the photo from the parameters: the base image (else the document's best
  // picture), its colour profile (else the document's), and the rectangle at 100 % (else
  // the document's bounds, else the picture's size), its sides swapped when the picture is
  // upright and the rectangle not, or the other way round; the proxy magnification is the
  // picture's width over the rectangle's. The model takes the photo's size when it has
  // none. The document's raw development data, when it has some, becomes the raw source
  // (sourceRawData). 1005 without parameters; 1006 without a picture.
  virtual int32_t loadImage(ZRCoreStackImageParams* params);
  // The base image's pixels changed in place (a retouch written into it): the lazy images
  // and mip levels made from them are made again.
  void reloadMips();
  // The mip levels of the base image (lent; made level by level as magnifications ask),
  // or null without a base image.
  ZRCoreStackMips* mips() const { return mMips; }
  // The colour profile of the base image's samples (retained; null: they are
  // working-space values already); a new profile drops the lazy images as well.
  __ZRColorProfile* colorProfile() const { return mColorProfile; }
  void setColorProfile(__ZRColorProfile* profile);
  // Lends the lazy image of the base at `magnification` (relative to full size), made
  // once per name and magnification and kept until the base image changes. 0; 1016
  // without a base image; 1005 for a magnification that is not above 0.
  int32_t baseImageForMag(const QString& name, float magnification, ZRCoreImage*& image);
  // +1 in `image`: the whole stack over the base at the parameters' magnification (taken
  // under the parameters' name): the groups in stack order, in each group the enabled
  // bundles by render weight, highest first (equal weights in group order), each through
  // its createFiltersImage. The graph holds copies of the values, so the stack may change
  // while it renders. The image type "original_image" gives the base alone (the before
  // picture of a core view). 0 or the first failure (the image is then null).
  // The image type "current_grayscale_mask" gives createBundleMaskImage of the target
  // bundle.
  int32_t createImage(const ZRCoreStackCreateImageParams& params, ZRCoreImage*& image) override;
  // +1 in `image`: the mask of a bundle of the stack as a grey picture (the mask's value
  // in every colour plane) over the bundle's input at the parameters' magnification; a
  // bundle without a mask shows a full one. 0; 1016 without a bundle or for a bundle that
  // is not rendered in the stack (disabled, or in a disabled group).
  int32_t createBundleMaskImage(ZRCoreStackBundle* bundle, const ZRCoreStackCreateImageParams& params,
                                ZRCoreImage*& image);
  // A core view has a picture to show once the base image is set.
  bool imageLoaded() const override { return mBaseImage != nullptr; }
  // +1 in `image`: the photo small enough for the automatic analyses (longest side at
  // most kAutoMipSize pixels, never enlarged), in the working space, whose values are
  // gamma encoded already. 0; 1016 without a base image.
  static constexpr int32_t kAutoMipSize = 512;
  virtual int32_t createGammaCorrectedAutoMip(ZRCoreImage*& image);

  // Render settings and flags the subclasses and the renderer read.
  int32_t renderMode() const { return mRenderMode; }  // 1 CPU, 2 "GPU" (the same engine)
  void setRenderMode(int32_t mode) { mRenderMode = mode; }
  int32_t threadCount() const { return mThreadCount; }
  void setThreadCount(int32_t count) { mThreadCount = count > 0 ? count : 1; }
  bool stageOneMode() const { return mStageOneMode; }
  void setStageOneMode(bool on) { mStageOneMode = on; }
  bool lensCorrectionDefault() const { return mLensCorrectionDefault; }
  void setLensCorrectionDefault(bool on) { mLensCorrectionDefault = on; }
  bool retouchRefused() const { return mRetouchRefused; }
  void setRetouchRefused(bool on) { mRetouchRefused = on; }
  bool keepRetouchCache() const { return mKeepRetouchCache; }
  void setKeepRetouchCache(bool on) { mKeepRetouchCache = on; }
  bool retouchAfterConfigure() const { return mRetouchAfterConfigure; }
  void setRetouchAfterConfigure(bool on) { mRetouchAfterConfigure = on; }
  bool cloneFlag() const { return mCloneFlag; }
  void setCloneFlag(bool on) { mCloneFlag = on; }

 protected:
  ~ZRCoreStackCtrlr() override;

 private:
  int32_t createArchiveData(IZRCoreStackCreateArchiveDelegate* delegate, bool withTarget, CFDataRef& data);
  // Sends a message of one change.
  void sendChange(const QString& groupClassID, ZRCoreStackNode* node, int32_t kind, int32_t index,
                  const QString& changeKind = QString());
  // Calls `call` for every listener on the main thread (see the class comment).
  void notify(const std::function<void(ZRCoreStackListener*)>& call, CBaseCore* keepAlive);
  void deliver(const std::function<void(ZRCoreStackListener*)>& call);
  bool ownsBundle(const ZRCoreStackBundle* bundle) const;

  void dropBaseImages();
  // The stack over the base, stopping at `stop` (null: none) with its input in `image`.
  int32_t renderStack(const ZRCoreStackCreateImageParams& params, ZRCoreStackBundle* stop, ZRCoreImage*& image);

  ZRCoreStackModel* mModel;                        // owned
  __ZRImage* mBaseImage = nullptr;                 // retained
  ZRCoreStackMips* mMips = nullptr;                // owned, with the base image
  __ZRColorProfile* mColorProfile = nullptr;       // retained
  QVector<QPair<QString, ZRCoreImage*>> mBaseImages;  // key "name@magnification", one reference each
  ZRCoreStackBundle* mTargetBundle = nullptr;      // retained
  ZRCoreStackBundle* mLiveBundle = nullptr;        // retained while a live update is open
  CFDictionaryRef mLiveSnapshot = nullptr;         // owned: the live bundle at begin
  ZRCoreStackBundle* mStrokeBundle = nullptr;      // retained while a stroke is in progress
  CFDataRef mArchive = nullptr;                    // retained
  CImageDocRawData* mSourceRawData = nullptr;      // retained
  QString mModelID;
  ZRRectF mOrigImageRect = {0, 0, 0, 0};
  float mProxyMag = 1.0f;
  int32_t mRenderMode = 1;
  int32_t mThreadCount = 1;
  bool mStageOneMode = false;
  bool mLensCorrectionDefault = false;
  bool mRetouchRefused = false;
  bool mKeepRetouchCache = false;
  bool mRetouchAfterConfigure = false;
  bool mCloneFlag = false;

  mutable QMutex mListenerMutex;               // guards mListeners
  QVector<ZRCoreStackListener*> mListeners;    // not retained
};
