// PCStackCtrlr: the adjustment stack of one photo, through which every module reads,
// changes and stores a photo's settings (the editing module, the browse views, export,
// layers). It registers the stack's node classes and bundle tables once at start-up,
// builds the standard groups (develop, overall settings, effects, local adjustments,
// retouch) with their permanent bundles, loads, applies, merges, synchronises and
// compares settings archives (through a scratch controller that holds no image where the
// settings are not this photo's), takes snapshots and resets parts of the stack, turns
// the photo with all its settings, takes lens data and picked white balance, and makes
// the images the module, the browse views and export need from the stack.
//
// Every operation answers a result code (0 or the code of the step that failed, logged
// once where it is found, never a cancel). A controller belongs to one thread at a time.
// Reference counted.
#pragma once

#include <ZRQtStack/ZRCoreStackCtrlr.h>
#include <ZRQtStack/ZRCoreStackGeometry.h>
#include <ZRQtStack/ZRCoreStackImageParams.h>
#include <ZRQtStack/ZRCoreStackNode.h>

#include <ZRCore/CBaseProgress.h>
#include <ZRCore/ZRGeometry.h>
#include <ZRDocument/ZRDocTypes.h>

#include <CoreFoundation/CFData.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdint.h>

struct HBXLensData;
struct ZRDocRawParameters;
class PCRenderImage;
class PCStackConfigOpRetouch;
class PCStackSettings;
class PCStackSnapShot;
class ZRCoreFilterRAWDecodeStage2;
class ZRCoreStackBundleChildLensCorrection;
class ZRCoreStackBundleColorTone;
class ZRCoreStackBundleCrop;
class ZRCoreStackBundleOverallSettings;
class ZRCoreStackBundleTransform;
class ZRNDPresetWrapper;
class ZRCoreStackCachedItemGroup;
class ZRNDServiceMsg;
class ZRPhotoSettingsCacheMgr;
class CImageFormatLensData;

class PCStackCtrlr : public ZRCoreStackCtrlr {
 public:
  // Parts of a stack that are snapshotted and reset together.
  enum StackPart : int32_t {
    kStackPartAll = 1,
    kStackPartEffects = 2,
    kStackPartDevelop = 3,
    kStackPartRetouching = 4,
    kStackPartCrop = 5,
    kStackPartLocalAdjustments = 6,
  };
  // Usages of an archive in the settings service: the settings of a photo, a filter
  // preset of one bundle.
  enum : int32_t { kUsagePhotoSettings = 1, kUsageFilterPreset = 3 };
  // Bits of the parts mask of a filtered merge.
  enum : int32_t { kPartsDevelop = 2, kPartsEffects = 4, kPartsEffectsMasks = 8, kPartsLocalAdjustments = 16 };

  PCStackCtrlr();

  // Registration ------------------------------------------------------------------------
  // Where the registration goes: the stack's node factories and its bundle tables.
  struct Registrar {
    std::function<int32_t(const QString& classID, ZRCoreStackNode::Factory factory)> registerNode;
    std::function<int32_t(const QString& groupClassID, const QByteArray& json)> registerTable;
  };
  // Registers the node classes, then the bundle tables of the develop, overall-settings,
  // effects, retouch and adjustment groups, then the colour-tone key lists; the first
  // failure ends it with its code. Called once by start-up, before any controller.
  static int32_t registerModel();
  static int32_t registerModel(const Registrar& registrar);
  // The class ids registerModel gives a factory, in registration order.
  static QStringList registeredNodeClassIDs();

  // Groups and permanent bundles (lent, or null) ----------------------------------------
  ZRCoreStackGroup* developGroup() const;
  ZRCoreStackGroup* effectsGroup() const;
  ZRCoreStackGroup* overallSettingsGroup() const;
  ZRCoreStackGroup* adjustmentGroup() const;
  ZRCoreStackGroup* retouchGroup() const;
  ZRCoreStackBundleColorTone* colorToneBundle() const;
  ZRCoreStackBundleTransform* transformBundle() const;
  ZRCoreStackBundleCrop* cropBundle() const;
  ZRCoreStackBundleChildLensCorrection* lensCorrectionBundle() const;
  ZRCoreStackBundleOverallSettings* overallSettingsBundle() const;

  // Construction (out pointers lent) ------------------------------------------------------
  // The group with the id, appended with its weight and marks when missing (1016 for an
  // id that is not a standard group); the develop group gets its three permanent
  // bundles, the overall-settings group its bundle, also when they existed already.
  int32_t makeGroup(const QString& groupId, ZRCoreStackGroup*& group);
  // Develop, adjustment and overall settings.
  int32_t makeDevelopGroup();
  // Effects (handed out), overall settings with its bundle, adjustment.
  int32_t makeEffectsGroup(ZRCoreStackGroup*& group);
  int32_t makeRetouchGroup(ZRCoreStackGroup*& group);
  int32_t makeAdjustmentGroup(ZRCoreStackGroup*& group);
  // Tone and colour, details and lens correction in the develop group; the two children
  // take the tone-and-colour bundle as their parent bundle.
  int32_t makeColorToneBundle(ZRCoreStackGroup* developGroup, ZRCoreStackBundleColorTone*& bundle);
  int32_t makeOverallSettingsBundle(ZRCoreStackGroup* group, ZRCoreStackBundle*& bundle);
  int32_t makeCropBundle(ZRCoreStackBundleCrop*& bundle);

  // The base's load, and the document's raw data (none for a photo that is not raw).
  int32_t loadImage(ZRCoreStackImageParams* params) override;
  int32_t configureModel() override;
  int32_t configureArchive(IZRCoreStackLoadArchiveDelete* delegate) override;
  int32_t didConfigure() override;
  // The tone-and-colour bundle's raw decode filter (lent), or null.
  ZRCoreFilterRAWDecodeStage2* rawFilter() const;

  // A new controller (+1) that renders the same photo with the same settings at full
  // size on the processor; `flag` becomes its clone flag.
  int32_t createClonedStackCtrlr(PCStackCtrlr*& clone, bool flag);
  int32_t initializePhotoSettingsCache() { return 0; }

  // The mask copy buffer: one reference to the copied mask group (null clears).
  void setCopyPasteMaskInfo(ZRCoreStackMaskGroup* group);
  ZRCoreStackMaskGroup* copyPasteMaskInfo() const { return mCopyPasteMask; }  // lent
  bool hasCopyPasteMaskInfo() const { return mCopyPasteMask != nullptr; }

  // The photo's raw development data (retained; null for a photo that is not raw).
  CImageDocRawData* rawData() const { return mRawData; }
  void setRawData(CImageDocRawData* rawData);
  bool canRotate() const { return mCanRotate; }
  void setCanRotate(bool on) { mCanRotate = on; }

  // Settings archives -------------------------------------------------------------------
  // Loads the archive with the module's load delegate: 1005 for null data, else the
  // configuration's code (a failing archive leaves the stack as it was).
  int32_t loadArchive(CFDataRef data) override;
  // Usage 3 loads a filter preset, any other usage a whole stack.
  int32_t loadArchiveWithUsage(CFDataRef data, int32_t usage);
  // A filter preset of one bundle: it replaces the target, changes the target's settings
  // in place when of the same class, or goes to the top of the effects group when there
  // is no target or the target is the overall-settings bundle.
  int32_t loadFilterArchive(CFDataRef data);
  int32_t insertFilterArchive(CFDataRef data, int32_t index);
  // Applies an archive on top of the current settings (a filter preset loads directly).
  int32_t applyArchive(CFDataRef data, int32_t usage);
  int32_t loadWrappers(ZRNDPresetWrapper* presetWrapper, ZRNDPresetWrapper* photoWrapper);
  // Every group of the archive replaces the same group here; others stay.
  int32_t mergeArchive(CFDataRef data);
  // Only the parts of the mask (kParts… bits) are merged; 1016 for an archive without
  // groups.
  int32_t mergeArchiveFiltered(int32_t parts, CFDataRef data);
  // Develop, effects and local adjustments of another photo; never retouching or crop.
  int32_t syncArchive(CFDataRef data);
  // +1 in `data`: the stack archived with the settings record as delegate.
  int32_t createPresetArchive(PCStackSettings* settings, CFDataRef& data);
  // Which parts of the stack hold settings, and the filtered rectangle.
  int32_t availableSettings(PCStackSettings* settings);
  static int32_t availableSettings(CFDataRef data, ZRRectF originalRect, PCStackSettings* settings);
  int32_t updateFilteredImageRectAt100WithSettings(ZRNDPresetWrapper* wrapper);
  ZRRectF filteredImageRectWithSettings() const { return mFilteredRectWithSettings; }
  // Whether applied settings go in at the target inside the effects group.
  bool insertEffectsGroupAtTarget() const;
  void setInsertEffectsGroupAtTarget(bool on) { mInsertEffectsGroupAtTarget = on; }

  // Comparing, for the caches of preset and filter previews.
  QStringList getGroupIDs() const;
  // The ids (in the other's order) of the groups present in both stacks that differ.
  QStringList changedGroups(const PCStackCtrlr* other) const;
  bool retouchChanged(const PCStackCtrlr* other) const;
  bool retouchChanged(CFDataRef data) const;
  bool presetRequiresUpdate(const PCStackCtrlr* other, const PCStackCtrlr* reference) const;
  bool filterRequiresUpdate(const PCStackCtrlr* other) const;
  // Whether the crops differ by their settings: a stack without a crop bundle counts as
  // one with a crop at its defaults.
  bool cropChanged(const PCStackCtrlr* other) const;

  // Snapshots and reset by part -----------------------------------------------------------
  static QStringList groupIDsForStackPart(int32_t part);
  // +1 in `snapshot`, handed out at once (also when a later step fails): the groups with
  // the ids (made first when missing) and the target when it is in one of them.
  int32_t createSnapShot(const QStringList& groupIds, PCStackSnapShot*& snapshot);
  int32_t createSnapShotForPart(int32_t part, PCStackSnapShot*& snapshot);
  // Each group of the snapshot goes back to its bare state and takes the snapshot's
  // bundles at their indexes and their settings.
  int32_t applySnapShot(PCStackSnapShot* snapshot);
  // The snapshot's effects bundles go into the effects group at `index`, index + 1, ….
  int32_t insertEffectsGroupFromSnapShot(PCStackSnapShot* snapshot, int32_t index);
  // Removes the group's bundles that are not permanent and resets the permanent ones
  // (the crop only with `resetCrop`); `message` (may be null) collects the changes.
  int32_t revertGroup(ZRCoreStackGroup* group, bool resetCrop, ZRCoreStackChangeMsg* message);
  int32_t reset(int32_t part, bool removeGroups);

  // Orientation, lens data, white balance -------------------------------------------------
  int32_t orientation() const;
  int32_t fillRotateParams(int32_t orientation, ZRCoreRotateParams& params) const;
  int32_t rotate(int32_t orientation, bool skipBundles, bool flag);
  int32_t rotateDirection(int32_t direction, bool skipBundles, bool flag);
  int32_t rotateBundles(const ZRCoreRotateParams& params, ZRCoreStackChangeMsg* message);
  int32_t setLensCorrectionData(CImageFormatLensData* lensRecord);
  int32_t setUpLensCorrectionData(const HBXLensData* lensData);
  // White balance picked from the 5 × 5 square around a point of the base image.
  int32_t setCustomWB(ZRPointF point);

  // Images and crop -----------------------------------------------------------------------
  int32_t createImage(const ZRCoreStackCreateImageParams& params, ZRCoreImage*& image) override;
  int32_t createNamedImage(const QString& name, const ZRCoreStackCreateImageParams& params, ZRCoreImage*& image);
  // +1: a render object of the whole stack over the base image.
  int32_t createRenderImage(const ZRCoreStackCreateImageParams& params, __ZRProgress* progress,
                            PCRenderImage*& renderImage);
  // +1: the whole stack rendered into pixels on the processor.
  int32_t createZRImage(const ZRCoreStackCreateImageParams& params, __ZRProgress* progress, __ZRImage*& image);
  // +1: the whole stack at full size, rendered on the render manager's thread under the
  // modal "Rendering" progress.
  int32_t createZRImage100(__ZRImage*& image);
  // The photo developed with default raw settings only (the base itself for a photo
  // that is not raw).
  int32_t createImageOriginal(const ZRCoreStackCreateImageParams& params, ZRCoreImage*& image);
  // The target bundle's mask as a grey picture in the developed geometry; a full mask
  // when there is no target; 1006 for a target that takes no mask.
  int32_t createImageTargetGrayMask(const ZRCoreStackCreateImageParams& params, ZRCoreImage*& image);
  int32_t createPlaceholderMaskImage(const ZRCoreStackCreateImageParams& params, ZRCoreImage*& image);
  // +1: an image of the original photo moved into the developed geometry (crop,
  // transform and lens distortion, highest render weight first).
  int32_t createImageWithTransform(const ZRCoreStackCreateImageParams& params, ZRCoreImage* input,
                                   ZRCoreImage*& image);
  // The raw data developed with its defaults (lent): a copy made once.
  int32_t makeOriginalRawData(CImageDocRawData*& rawData);
  // +1: the undeveloped photo's pixels at the proxy magnification, made once.
  int32_t imagePixelsAt100Copy(__ZRImage*& image);
  // +1: the photo's raw data developed again by the raw engine with the parameters (null
  // or all zero: as the camera shot it) on the controller's threads, stood upright as the
  // metadata of the document it was loaded from says. 1006 for a photo without raw data.
  int32_t createOrientedProxyPixels(const ZRDocRawParameters* rawParameters, __ZRImage*& image);
  // +1: a rectangle of the photo through the tone-and-colour bundle alone.
  int32_t createZRIMageForRect(ZRRect rect, __ZRImage*& image);
  ZRRectF filteredImageRectAt100() const override;

  // Mapping between the original and the developed photo. A stack without geometric
  // bundles maps every point to itself; failures give the input back.
  int32_t setupInverseTransform();
  void resetInverseTransform() override;
  void setInverseTransformImage(ZRCoreImage* image);
  void setSpotColorImage(ZRCoreImage* image);
  ZRPointF inverseTransformPoint(ZRPointF point) const;
  ZRPointF mapPointForward(ZRPointF point) const override;
  ZRPointF mapPointBackward(ZRPointF point) const override;
  int32_t mapPointsForward(int32_t count, ZRPointF* points) const override;
  int32_t mapPointsBackward(int32_t count, ZRPointF* points) const override;
  ZRRectF mapRectBackward(ZRRectF rect) const;
  // Degrees the developed photo is turned by, and how much it is enlarged.
  float rotationAngleForward() const override;
  float scalingFactorForward() const override;
  int32_t cropInfo(ZRCoreStackCropInfo& info);
  int32_t setCropInfo(const ZRCoreStackCropInfo& info);
  void cropBundles(const ZRCoreCropParams& params) override;
  // Retouch stage. The retouch strokes are not rendered live: their result is written
  // into the base image once, and everything made from the base is made again. The
  // first write makes the base a copy of the stack's own, so that the document or
  // preview it came from keeps its pixels.
  //
  // The strokes of the retouch group over the base image, on the calling thread, when the
  // photo is prepared for retouching: a stage-one model only in stage-one mode, any other
  // only when the base is at least 161 pixels on both sides. 0 or the failing code.
  int32_t runApplyStage1Edits();
  // Every stroke of the retouch group over the base image at the scale, on the calling
  // thread: 1006 while retouching is refused, 0 without strokes; at a proxy of full size
  // the base's derived images are made again.
  int32_t applyRetouch(float scale);
  // The group's before tiles written back into the base image from the last stroke to the
  // first (the first stroke's pixels are the oldest), or its after tiles from the first to
  // the last. A failed write stops the walk and is answered (the tiles written stay);
  // 1005 without a group, 1016 without a base image.
  int32_t applyRetouchBefore(ZRCoreStackGroup* group);
  int32_t applyRetouchAfter(ZRCoreStackGroup* group);
  // Writes the image into the base image at the image's bounds (1005 for none, 1016
  // without a base image) and rebuilds what was made from the base. Without `reconfigure`
  // the retouch group's result is stored as well where the stack keeps it.
  int32_t applyImageToBaseImage(__ZRImage* image, bool reconfigure);
  // The base image changed: its mips, the raw decode's inputs, the undeveloped copies and
  // every bundle's image are made again. With keepRetouchCache set and no stored result
  // yet (`groupCacheExists` false), the retouch group stores the base as its result.
  int32_t invalidateRetouchImage(bool groupCacheExists);
  // Prepares the photo for editing: the retouch strokes written into the base image and
  // the pixels of every mask made of pixels, at the scale. With `synchronous` (the caller
  // shows progress already) on the calling thread, else on the configuration thread
  // behind its progress window. 0 or the failing code (logged unless a cancel).
  int32_t configureForEditing(bool synchronous, float scale);
  // Whether preparing the photo for editing has work: retouch strokes, or masks made of
  // pixels.
  bool needsEditConfiguration() const;
  // Whether a retouch stroke has not cached its edits yet.
  bool hasUncachedRetouching() const;
  // Stores the pixels of every retouch stroke not stored yet, and the retouch group's
  // whole result from the base image, under the model id, on the configuration thread
  // behind the progress window. 0 at once when every stroke is stored; else 0 or the
  // failing code (logged unless a cancel).
  int32_t flushRetouchCache();
  // The same always, followed by `completion` on the configuration thread (the caller
  // hands any user-interface work back to the main thread); the group's result is stored
  // only when the photo has a retouch group. On success the stack is marked changed.
  int32_t cachedRetouchEdits(const std::function<int32_t()>& completion);
  // +1 in `group`: the cached items the stack refers to (the retouch group's, then every
  // bundle's and its mask's, from the last bundle backwards).
  int32_t createCachedGroup(ZRCoreStackCachedItemGroup*& group) const;
  // What the photo-settings cache manager does with one settings message: the cached
  // items of the record's archive (read by a scratch stack whose model id is the photo's
  // id) are scheduled for removal when the record was replaced (kind 9) and kept when it
  // was stored (kind 4).
  static void photoSettingsCacheCallback(ZRPhotoSettingsCacheMgr* manager, const ZRNDServiceMsg& message);
  // Calls the function for every bundle from the last backwards (1005 for none).
  int32_t iterateBundles(const std::function<bool(ZRCoreStackBundle*)>& function);
  // Every bundle from the tone-and-colour bundle backwards computes its image again.
  void invalidateAll();

 protected:
  ~PCStackCtrlr() override;

 private:
  ZRCoreStackBundle* ensureBundle(ZRCoreStackGroup* group, const QString& bundleId, int32_t& result);
  int32_t loadScratch(CFDataRef data, int32_t usage, PCStackCtrlr*& scratch) const;
  int32_t mergeWithDelegate(PCStackCtrlr* scratch, PCStackSettings* settings);

  // Forgets the undeveloped pixels and raw data made from the old base image.
  void dropOriginals();
  // After reloadMips: what else depends on the base image's pixels is made again (the
  // raw decode's map, the undeveloped copies, every bundle's image).
  int32_t rebuildFromBase();
  // The configuration operation of the whole retouch group over the base image (+1).
  PCStackConfigOpRetouch* createRetouchOp() const;
  int32_t writeTiles(ZRCoreStackGroup* group, bool before);
  // Whether the group's strokes are written into this stack's base image (a stack
  // without pixels has only their settings).
  bool holdsRetouchPixels(const ZRCoreStackGroup* group) const;
  // Makes the base image a copy of the stack's own before pixels are written into it:
  // the base it was given is a document's layer or a cached preview, which retouching
  // must leave as it is. 0, 1016 without a base, or the copy's code.
  int32_t ownBaseImage();
  // Whether the stack moves no pixel: no geometric bundle, or only a disabled transform
  // (with the tone-and-colour bundle's lens distortion counted or not).
  bool mapsNothing(bool countColorTone) const;
  // The inverse-transform image (made on first use), or null when it cannot be made.
  bool haveInverseTransform() const;

  ZRCoreStackMaskGroup* mCopyPasteMask = nullptr;  // one reference
  CImageDocRawData* mOrigRawData = nullptr;        // retained
  __ZRImage* mOrigPixels = nullptr;                // retained
  ZRCoreImage* mInverseTransformImage = nullptr;   // one reference
  ZRCoreImage* mSpotColorImage = nullptr;          // one reference
  CImageDocRawData* mRawData = nullptr;            // retained
  __ZRImage* mOwnBase = nullptr;                   // retained: the copy ownBaseImage made
  // The orientation the loaded document's metadata gives (0: none): the raw data is the
  // camera's frame as shot, which the document's own pixels already stand upright from.
  int32_t mDocOrientation = 0;
  ZRRectF mFilteredRectWithSettings = {0, 0, 0, 0};
  bool mInsertEffectsGroupAtTarget = false;
  bool mCanRotate = true;
};
