// ZRPreviewSvcParams: one request to the preview service for pictures of one photo file:
// who asks (client id and name), which photo (path, catalogue key, guid), what is wanted
// (kind flags, sizes, quality switches, a state machine), how urgently (priority), what the
// service needs to know about the photo (orientations, camera, lens data, its develop
// settings, the disk cache that holds its pictures) and what to call when the job is done.
//
// Reference counted (CBaseCore). The requester fills it before queueing and does not
// change it after; the service writes only the fields it names (job id, queued flag,
// cancelled flag) and reads the rest from its own threads. Objects handed in are retained
// and released with the request.
#pragma once

#include <ZRQtExplore/ZRExploreKey.h>
#include <ZRQtPreview/ZRImageCacheParams.h>
#include <ZRQtPreview/ZRPreviewSvcFSM.h>
#include <ZRQtPreview/ZRPreviewSvcTypes.h>
#include <ZRQtPreview/ZRQtPreviewExport.h>
#include <ZRQtBase/ZRQtPath.h>

#include <ZRCore/CBaseCore.h>
#include <ZRCore/ZRGeometry.h>

#include <QString>

#include <atomic>
#include <functional>
#include <stdint.h>
#include <string>

class CImageFormatLensData;
class ZRPreviewSvcRunnable;
class ZRNDPresetWrapper;

// The text of a settings record's uuid, whichever text type the record answers with.
inline QString ZRPreviewSvcSettingsText(const QString& text) { return text; }
inline QString ZRPreviewSvcSettingsText(const std::string& text) { return QString::fromStdString(text); }
inline QString ZRPreviewSvcSettingsText(const char* text) { return QString::fromUtf8(text); }

class ZRQTPREVIEW_EXPORT ZRPreviewSvcParams : public CBaseCore {
 public:
  typedef std::function<void(ZRPreviewSvcRunnable*)> Completion;

  // The default priority of a request.
  static const int32_t kDefaultPriority;

  explicit ZRPreviewSvcParams(const ZRQtPath& path);

  const ZRQtPath& path() const { return mPath; }

  // ---- Who asks ------------------------------------------------------------------------
  int32_t clientID() const { return mClientID; }
  void setClientID(int32_t id) { mClientID = id; }
  // The requester's name, carried into every notice of the job.
  const QString& clientName() const { return mClientName; }
  void setClientName(const QString& name) { mClientName = name; }
  // Any number the requester wants back in the notice (a token of its own).
  int32_t token() const { return mToken; }
  void setToken(int32_t token) { mToken = token; }

  // ---- Which photo -----------------------------------------------------------------------
  const ZRExploreKey& key() const { return mKey; }
  void setKey(const ZRExploreKey& key) { mKey = key; }
  const QString& guid() const { return mGuid; }
  void setGuid(const QString& guid) { mGuid = guid; }
  // The caller's serial number of the photo's pictures: a picture made for a request
  // carries its serial, so one made for an older serial is recognisably stale.
  int32_t serial() const { return mSerial; }
  void setSerial(int32_t serial) { mSerial = serial; }
  bool isRaw() const { return mRaw; }
  void setRaw(bool raw) { mRaw = raw; }

  // ---- What is wanted ----------------------------------------------------------------------
  // kPreviewSvcKind* bits; 0 leaves it to the state machine, or asks for a preview (4).
  int32_t kindFlags() const { return mKindFlags; }
  void setKindFlags(int32_t flags) { mKindFlags = flags; }
  // The same field under the name some requesters use.
  int32_t renderMode() const { return mKindFlags; }
  void setRenderMode(int32_t flags) { mKindFlags = flags; }
  // The box the preview is fitted into; 0 x 0 for the photo's own size.
  const ZRSize& size() const { return mSize; }
  void setSize(const ZRSize& size) { mSize = size; }
  // A second box: when set and a disk cache is attached, a large thumbnail fitted into it
  // is stored beside the preview (image-cache kind 2).
  const ZRSize& secondSize() const { return mSecondSize; }
  void setSecondSize(const ZRSize& size) { mSecondSize = size; }
  // The full-size switch: sets or clears kind flag 0x80.
  void setFullSize(bool fullSize);
  // Embedded pictures of the file may serve (true when made); see PreviewKinds.md.
  bool useEmbedded() const { return mUseEmbedded; }
  void setUseEmbedded(bool use) { mUseEmbedded = use; }
  // The attached disk cache is read before decoding and written after (true when made).
  bool useDiskCache() const { return mUseDiskCache; }
  void setUseDiskCache(bool use) { mUseDiskCache = use; }
  // The document of the notice holds pictures of its own the requester may change;
  // without it the document shares the pictures the service keeps (read them only).
  bool deliver() const { return mDeliver; }
  void setDeliver(bool deliver) { mDeliver = deliver; }
  // The photo's develop settings are rendered into the pictures (when settings are
  // attached and a settings bridge is installed); true when made.
  bool applySettings() const { return mApplySettings; }
  void setApplySettings(bool apply) { mApplySettings = apply; }
  // The state machine the request runs a step of (lent; the machines live for ever).
  const ZRPreviewSvcFSM* stateMachine() const { return mStateMachine; }
  void setStateMachine(const ZRPreviewSvcFSM* machine) { mStateMachine = machine; }
  // With the hold flag a finished state machine is not started again for a newer serial.
  bool hold() const { return mHold; }
  void setHold(bool hold) { mHold = hold; }
  int32_t threadCount() const { return mThreadCount; }
  void setThreadCount(int32_t count) { mThreadCount = count; }

  // ---- How urgently ------------------------------------------------------------------------
  int32_t priority() const { return mPriority.load(); }
  void setPriority(int32_t priority) { mPriority.store(priority); }

  // ---- What the service needs to know ------------------------------------------------------
  // EXIF orientation codes the pictures are turned to (0: the file's own) and the camera's.
  int32_t orientation() const { return mOrientation; }
  void setOrientation(int32_t orientation) { mOrientation = orientation; }
  int32_t secondOrientation() const { return mSecondOrientation; }
  void setSecondOrientation(int32_t orientation) { mSecondOrientation = orientation; }
  // Camera make and model, so a raw reader can be chosen without opening the file.
  const QString& cameraMake() const { return mCameraMake; }
  void setCameraMake(const QString& make) { mCameraMake = make; }
  const QString& cameraModel() const { return mCameraModel; }
  void setCameraModel(const QString& model) { mCameraModel = model; }
  // The photo's pixel size as the catalogue knows it (0 x 0 unknown).
  const ZRSize& documentSize() const { return mDocumentSize; }
  void setDocumentSize(const ZRSize& size) { mDocumentSize = size; }
  const QString& workingColorSpace() const { return mWorkingColorSpace; }
  void setWorkingColorSpace(const QString& name) { mWorkingColorSpace = name; }
  // Retained; may be null.
  CImageFormatLensData* lensCorrectionData() const { return mLens; }
  void setLensCorrectionData(CImageFormatLensData* lens);
  // Retained; may be null. The disk cache the pictures are read from and written to.
  ZRImageCacheParams* diskCacheParams() const { return mDiskCache; }
  void setDiskCacheParams(ZRImageCacheParams* params);

  // The photo's develop settings: a reference-counted settings record of the settings
  // service (retained), whose uuid names the pictures made with them. The record's type
  // belongs to the settings service; any reference-counted type with a uuid() serves.
  template <class Settings>
  void setPreset(Settings* settings) {
    setPresetObject(settings, settings ? ZRPreviewSvcSettingsText(settings->uuid()) : QString());
  }
  template <class Settings = ZRNDPresetWrapper>
  Settings* preset() const {
    return static_cast<Settings*>(mPreset);
  }
  void setPresetObject(CBaseCore* settings, const QString& uuid);
  CBaseCore* presetObject() const { return mPreset; }
  // The settings' uuid: the name of the picture variant the request asks for (empty for
  // the photo without settings).
  const QString& presetUUID() const { return mPresetUUID; }

  // Runs on a thread of the service when the job ends, before the listeners hear of it:
  // also for a failed job (the runnable's status tells) and a cancelled one (status 1007,
  // which the listeners never hear of), so a requester's own bookkeeping always closes.
  const Completion& completion() const { return mCompletion; }
  void setCompletion(Completion completion) { mCompletion = std::move(completion); }

  // ---- Written by the service --------------------------------------------------------------
  // The job id the service gave the request (0 before it was queued).
  int32_t jobID() const { return mJobID.load(); }
  void setJobID(int32_t id) { mJobID.store(id); }
  // Whether queueing the request made a job.
  bool queued() const { return mQueued.load(); }
  void setQueued(bool queued) { mQueued.store(queued); }
  // Whether the job was cancelled.
  bool cancelled() const { return mCancelled.load(); }
  void setCancelled(bool cancelled) { mCancelled.store(cancelled); }

 protected:
  ~ZRPreviewSvcParams() override;

 private:
  ZRQtPath mPath;
  int32_t mClientID = kPreviewSvcNoClientID;
  QString mClientName;
  int32_t mToken = 0;
  ZRExploreKey mKey;
  QString mGuid;
  int32_t mSerial = 0;
  bool mRaw = false;
  int32_t mKindFlags = 0;
  ZRSize mSize{0, 0};
  ZRSize mSecondSize{0, 0};
  bool mUseEmbedded = true;
  bool mUseDiskCache = true;
  bool mDeliver = false;
  bool mApplySettings = true;
  const ZRPreviewSvcFSM* mStateMachine = nullptr;
  bool mHold = false;
  int32_t mThreadCount = 1;
  std::atomic<int32_t> mPriority;
  int32_t mOrientation = 0;
  int32_t mSecondOrientation = 0;
  QString mCameraMake;
  QString mCameraModel;
  ZRSize mDocumentSize{0, 0};
  QString mWorkingColorSpace;
  CImageFormatLensData* mLens = nullptr;     // retained
  ZRImageCacheParams* mDiskCache = nullptr;  // retained
  CBaseCore* mPreset = nullptr;              // retained
  QString mPresetUUID;
  Completion mCompletion;
  std::atomic<int32_t> mJobID{0};
  std::atomic<bool> mQueued{false};
  std::atomic<bool> mCancelled{false};
};
