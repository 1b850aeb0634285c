/*
 * Carries what is told about a job, holding its own references to the entry and the runnable so
 * both outlive the notice for as long as a copy exists. Either may be null. Parameters and
 * document are reached through the runnable.
 */
#include <ZRQtPreview/ZRPreviewSvcInfo.h>

ZRPreviewSvcInfo::ZRPreviewSvcInfo(ZRPreviewSvcEntry* entry, ZRPreviewSvcRunnable* runnable)
    : mEntry(entry), mRunnable(runnable) {
  if (mEntry) mEntry->AddRef();
  if (mRunnable) mRunnable->AddRef();
}

ZRPreviewSvcInfo::ZRPreviewSvcInfo(const ZRPreviewSvcInfo& other)
    : mEntry(other.mEntry),
      mRunnable(other.mRunnable),
      mKey(other.mKey),
      mPath(other.mPath),
      mClientName(other.mClientName),
      mClientID(other.mClientID),
      mJobID(other.mJobID),
      mError(other.mError),
      mFailureKind(other.mFailureKind),
      mFlags(other.mFlags) {
  if (mEntry) mEntry->AddRef();
  if (mRunnable) mRunnable->AddRef();
}

ZRPreviewSvcInfo& ZRPreviewSvcInfo::operator=(const ZRPreviewSvcInfo& other) {
  if (this == &other) return *this;
  // The new references are taken before the old ones are released, so letting go of the old
  // objects cannot end the last reference to the new ones.
  if (other.mEntry) other.mEntry->AddRef();
  if (other.mRunnable) other.mRunnable->AddRef();
  if (mEntry) mEntry->Release();
  if (mRunnable) mRunnable->Release();
  mEntry = other.mEntry;
  mRunnable = other.mRunnable;
  mKey = other.mKey;
  mPath = other.mPath;
  mClientName = other.mClientName;
  mClientID = other.mClientID;
  mJobID = other.mJobID;
  mError = other.mError;
  mFailureKind = other.mFailureKind;
  mFlags = other.mFlags;
  return *this;
}

ZRPreviewSvcInfo::~ZRPreviewSvcInfo() {
  if (mEntry) mEntry->Release();
  if (mRunnable) mRunnable->Release();
}

// No reference is added here; a caller who keeps the pointer beyond this info must retain it.
ZRPreviewSvcParams* ZRPreviewSvcInfo::params() const { return mRunnable ? mRunnable->params() : nullptr; }

__ZRDoc* ZRPreviewSvcInfo::doc() const { return mRunnable ? mRunnable->doc() : nullptr; }
