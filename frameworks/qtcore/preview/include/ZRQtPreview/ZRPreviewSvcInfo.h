// ZRPreviewSvcInfo: the notice a listener of the preview service receives for one finished
// or failed job: the photo's cached record, key and path, the requesting client's name
// and id, the job number, the result (0, or the failure's code), the failure kind
// (kPreviewSvcFailure*: 2 = the file is missing), the request's kind flags, and the
// finished job with its document. The client name and job number let a requester that
// waits tell its own result from another's.
//
// A value: copies share the retained objects (entry, runnable), each copy holding its own
// references.
#pragma once

#include <ZRQtExplore/ZRExploreKey.h>
#include <ZRQtPreview/ZRPreviewSvcEntry.h>
#include <ZRQtPreview/ZRPreviewSvcParams.h>
#include <ZRQtPreview/ZRPreviewSvcRunnable.h>
#include <ZRQtPreview/ZRQtPreviewExport.h>
#include <ZRQtBase/ZRQtPath.h>

#include <QString>

#include <stdint.h>

class ZRQTPREVIEW_EXPORT ZRPreviewSvcInfo {
 public:
  ZRPreviewSvcInfo() = default;
  // Retains the entry and the runnable (either may be null).
  ZRPreviewSvcInfo(ZRPreviewSvcEntry* entry, ZRPreviewSvcRunnable* runnable);
  ZRPreviewSvcInfo(const ZRPreviewSvcInfo& other);
  ZRPreviewSvcInfo& operator=(const ZRPreviewSvcInfo& other);
  ~ZRPreviewSvcInfo();

  ZRPreviewSvcEntry* entry() const { return mEntry; }           // lent
  ZRPreviewSvcRunnable* runnable() const { return mRunnable; }  // lent
  ZRPreviewSvcParams* params() const;                           // lent; the runnable's request
  ZRExploreKey key() const { return mKey; }
  ZRQtPath path() const { return mPath; }
  QString clientName() const { return mClientName; }
  int32_t clientID() const { return mClientID; }
  int32_t jobID() const { return mJobID; }
  int32_t error() const { return mError; }
  // The same result under the name some listeners use.
  int32_t status() const { return mError; }
  int32_t failureKind() const { return mFailureKind; }
  int32_t flags() const { return mFlags; }
  // The document of the finished job (lent; may be null).
  __ZRDoc* doc() const;

  void setKey(const ZRExploreKey& key) { mKey = key; }
  void setPath(const ZRQtPath& path) { mPath = path; }
  void setClient(const QString& name, int32_t id) {
    mClientName = name;
    mClientID = id;
  }
  void setJobID(int32_t id) { mJobID = id; }
  void setError(int32_t code, int32_t failureKind) {
    mError = code;
    mFailureKind = failureKind;
  }
  void setFlags(int32_t flags) { mFlags = flags; }

 private:
  ZRPreviewSvcEntry* mEntry = nullptr;        // retained
  ZRPreviewSvcRunnable* mRunnable = nullptr;  // retained
  ZRExploreKey mKey;
  ZRQtPath mPath;
  QString mClientName;
  int32_t mClientID = kPreviewSvcNoClientID;
  int32_t mJobID = 0;
  int32_t mError = 0;
  int32_t mFailureKind = kPreviewSvcFailureNone;
  int32_t mFlags = 0;
};
