// ZRPreviewSvcRunnable: a finished job of the preview service as the requester sees it:
// its request, the photo's key, the requester's name, the job's id, the decoded document
// (may be null), how the picture was made (reader implementation, from a disk cache or
// the memory cache, with the settings rendered in), its level and how long it took.
//
// Reference counted (CBaseCore); the service makes it and hands it to the completion
// function and the notices; a requester that keeps it retains it. Not changed after it is
// handed out, so any thread may read it.
#pragma once

#include <ZRQtExplore/ZRExploreKey.h>
#include <ZRQtPreview/ZRPreviewSvcParams.h>
#include <ZRQtPreview/ZRQtPreviewExport.h>

#include <ZRCore/CBaseCore.h>
#include <ZRDocument/ZRDocTypes.h>
#include <ZRDocument/ZRImageFormatOptions.h>

#include <QString>

#include <stdint.h>

class ZRQTPREVIEW_EXPORT ZRPreviewSvcRunnable : public CBaseCore {
 public:
  // `params` and `doc` are retained (either may be null).
  ZRPreviewSvcRunnable(ZRPreviewSvcParams* params, __ZRDoc* doc);

  ZRPreviewSvcParams* params() const { return mParams; }  // lent
  ZRExploreKey key() const;
  // The requester's name (the request's client name).
  QString requesterID() const;
  int32_t jobID() const;
  // The decoded document (lent; null when the job made none or the request did not ask
  // for it). Its intermediate preview is the preview, its thumbnail the thumbnail.
  __ZRDoc* doc() const { return mDoc; }
  // The job's result: 0, or the code of its failure.
  int32_t status() const { return mStatus; }
  ZRImageFormatImplementation readerImplementation() const { return mImplementation; }
  bool fromDiskCache() const { return mFromDiskCache; }
  bool fromMemoryCache() const { return mFromMemoryCache; }
  // Whether the photo's develop settings are rendered into the pictures.
  bool settingsApplied() const { return mSettingsApplied; }
  // The level of the picture made (kPreviewSvcLevel*, 0 for none).
  int32_t level() const { return mLevel; }
  int64_t runTimeNanoseconds() const { return mRunTime; }

  // Set by the service before the runnable is handed out.
  void setStatus(int32_t status) { mStatus = status; }
  void setReaderImplementation(ZRImageFormatImplementation implementation) { mImplementation = implementation; }
  void setFromDiskCache(bool fromDiskCache) { mFromDiskCache = fromDiskCache; }
  void setFromMemoryCache(bool fromMemoryCache) { mFromMemoryCache = fromMemoryCache; }
  void setSettingsApplied(bool applied) { mSettingsApplied = applied; }
  void setLevel(int32_t level) { mLevel = level; }
  void setRunTimeNanoseconds(int64_t nanoseconds) { mRunTime = nanoseconds; }

 protected:
  ~ZRPreviewSvcRunnable() override;

 private:
  ZRPreviewSvcParams* mParams;  // retained
  __ZRDoc* mDoc;                // retained
  int32_t mStatus = 0;
  ZRImageFormatImplementation mImplementation = kZRImageFormatImplDefault;
  bool mFromDiskCache = false;
  bool mFromMemoryCache = false;
  bool mSettingsApplied = false;
  int32_t mLevel = 0;
  int64_t mRunTime = 0;
};
