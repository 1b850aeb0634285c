// KLDocFileOp: the background job through which the document manager decodes photos into
// native documents (mode 1) or saves one document (mode 2), on the "KLDocMgr" task queue or
// directly on the caller's thread when a progress window is up already.
//
// An open decodes its files one after another with a KLPhotoBuilder and leaves one result
// record (KLDocMsg) per file, in file order; a failing file keeps its code and the others
// are still decoded. Cancelling the shared progress stops the job at the next failure check
// and drops the records not yet made. The job reports through the shared progress manager;
// its end reaches the manager through the completion it was given (TaskComplete, on the
// queue's worker thread), and the results are read only once `completed` holds. `running`
// is true exactly while Run runs.
#pragma once

#include "KLServiceAsk.h"
#include "KLDocMsg.h"

#include <ZRCore/CBaseProgress.h>
#include <ZRCore/CBaseTask.h>
#include <ZRDocument/ZRDocTypes.h>
#include <ZRDocument/ZRImageFormatOptions.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

class HBXHost;
class KLDoc;
class MavrelProgressMgr;
class ZRNDPresetWrapper;

class KLDocFileOp : public CBaseTask {
 public:
  // The job shows its progress in `progress` and reports the decoders it used to the window's
  // host that `windowHost` answers on the main thread (none without a main window).
  KLDocFileOp(MavrelProgressMgr& progress, KLServiceAsk<HBXHost*> windowHost);

  // Mode 1: the files to decode, in order; `compositeOnly` reads layered files as their
  // composite.
  void initializeLoad(const QStringList& paths, bool compositeOnly);
  // Mode 2: one save of the document (retained).
  void initializeSave(KLDoc* doc, const QString& path, bool asCopy, ZRImageFormatType format, int32_t quality,
                      ZRNDPresetWrapper* preset);

  int32_t Run() override;
  void TaskComplete() override;

  // The options of an open, set by the manager before the push.
  void setRenderWithSettings(bool on) { mRenderWithSettings = on; }
  void setKeepPSDLayers(bool on) { mKeepPSDLayers = on; }
  void setRawHint(bool on) { mRawHint = on; }
  void setNonDestructiveComposite(bool on) { mNonDestructiveComposite = on; }
  void setColorProfileName(const QString& name) { mColorProfile = name; }
  // A copy is made at this bit depth (8 or 16; 0 keeps the file's) and resolution (pixels
  // per `unit`: 1 inch, 2 centimetre; 0 keeps the file's).
  void setCopyFormat(int32_t depth, int32_t resolution, int32_t unit) {
    mCopyDepth = depth;
    mCopyResolution = resolution;
    mCopyResolutionUnit = unit;
  }
  // Gives the document the depth and resolution of a copy (as above).
  static void applyCopyFormat(__ZRDoc* doc, int32_t depth, int32_t resolution, int32_t unit);
  // Whether raw photos are developed with their lens corrections (the user's setting).
  void setApplyLensCorrection(bool on) { mApplyLensCorrection = on; }

  // Called once on the worker thread when the queue is done with the job, after
  // `completed` holds. Set before the push.
  void setCompletion(const std::function<void()>& completion) { mCompletion = completion; }

  bool running() const { return mRunning.load(); }
  // Whether the queue is done with the job (TaskComplete ran): its results are final.
  bool completed() const { return mCompleted.load(); }
  const QList<KLDocMsg>& results() const { return mResults; }
  int32_t saveResult() const { return mSaveResult; }
  int32_t mode() const { return mMode; }

  // The progress title of file `index` of `count`: "Loading - name" or, for two or more
  // files, "Loading - name (2 of 3)"; "Saving" for a save.
  QString titleFor(const QString& path, int32_t index, int32_t count) const;
  // Brings an RGB document into the named profile: gives it the profile when its own is
  // not valid, converts it when its profile has another display name (any letter case).
  static int32_t loadColorProfile(__ZRDoc* doc, const QString& name, __ZRProgress* progress, bool& converted);
  // The log name of the reader that served a file.
  static const char* implementationName(int32_t implementation);

 protected:
  ~KLDocFileOp() override;

 private:
  MavrelProgressMgr& mProgress;
  const KLServiceAsk<HBXHost*> mWindowHost;

  void load();
  void save();
  void updateTitle(const QString& path, int32_t index, int32_t count);
  void trackLoadedImageUsingImageFormat(int32_t implementation);

  int32_t mMode = 0;
  QStringList mFiles;
  __ZRImageFormatOptions* mFormatOptions = nullptr;  // owned
  bool mCompositeOnly = false;
  ZRImageFormatType mSaveFormat = 0;
  KLDoc* mDoc = nullptr;  // retained
  QString mSavePath;
  int32_t mSaveResult = 0;
  bool mAsCopy = false;
  int32_t mJPEGQuality = 100;
  QList<KLDocMsg> mResults;
  bool m16Bit = true;
  int32_t mCopyDepth = 0;
  int32_t mCopyResolution = 0;
  int32_t mCopyResolutionUnit = 1;
  bool mRawHint = false;
  bool mRenderWithSettings = false;
  bool mKeepPSDLayers = false;
  std::atomic<bool> mRunning{false};
  std::atomic<bool> mCompleted{false};
  std::function<void()> mCompletion;
  bool mNonDestructiveComposite = false;
  bool mApplyLensCorrection = false;
  QString mColorProfile;
  ZRNDPresetWrapper* mSettingsPreset = nullptr;  // borrowed
};
