// PCPreviewImageLoader: obtains a decoded document of a photo that is not open from the
// preview service and waits for it, so that a command running on a worker thread can work
// on it. The service tells every listener of every job, so the loader takes only notices
// of its own job: its client id (a fresh one from the service when the user gives none)
// and the photo's path. Built as a local object by its user, on the waiting thread.
#pragma once

#include <ZRQtPreview/IPreviewSvcListener.h>
#include <ZRQtBase/ZRQtPath.h>

#include <ZRDocument/ZRDocTypes.h>

#include <QMutex>
#include <QWaitCondition>

#include <stdint.h>

class ZRExplorePhoto;
class ZRPreviewSvc;

class PCPreviewImageLoader : public IPreviewSvcListener {
 public:
  PCPreviewImageLoader() = default;
  ~PCPreviewImageLoader() override;
  PCPreviewImageLoader(const PCPreviewImageLoader&) = delete;
  PCPreviewImageLoader& operator=(const PCPreviewImageLoader&) = delete;

  // The longest single wait, and how many waits at most.
  static constexpr unsigned long kWaitMilliseconds = 240000;
  static constexpr int kMaxWaits = 2;

  // Queues a preview job for the photo at `path` (the catalogue item may be null) with
  // `service` (borrowed; the loader holds its own reference while it waits; null when the
  // preview service is not running: nothing is loaded), and waits until its document, its
  // failure or signal() arrives. The outcome is doc() (null on failure).
  void loadDoc(const ZRQtPath& path, ZRExplorePhoto* photo, ZRPreviewSvc* service);

  void previewReady(const ZRPreviewSvcInfo& info) override;
  void previewError(const ZRPreviewSvcInfo& info) override;
  // Wakes the waiting thread and makes it stop waiting.
  void signal();

  // The delivered document (lent; the caller retains it to keep it), or null.
  __ZRDoc* doc() const;
  // Retains the new document and releases the old one.
  void setDoc(__ZRDoc* doc);
  // The job's status as the service reported it; -1 when a ready notice had no document.
  int32_t status() const;
  int32_t clientID() const { return mClientID; }
  void setClientID(int32_t id) { mClientID = id; }

 private:
  bool isMine(const ZRPreviewSvcInfo& info) const;

  int32_t mClientID = -1;
  ZRQtPath mPath;  // of the job waited for; set before the job is queued
  mutable QMutex mMutex;
  QWaitCondition mCondition;
  __ZRDoc* mDoc = nullptr;  // retained
  int32_t mStatus = 0;
  bool mSignalled = false;
};
