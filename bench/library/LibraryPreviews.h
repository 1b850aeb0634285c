// The catalogue's preview maker as the program runs it while the folders pane's "+"
// catalogues a folder (the bench cannot link the application, so this stands in for its
// bridge and fit-size policy, asking the same of the same services): the shared preview
// service started with the program's configuration; for each photo the catalogue adds, the
// photo read back from the catalogue, its fit-size preview (830 x 854, what a window without
// a screen asks for; kind 128 for photos of 300 pixels or less on a side) queued under a
// client of its own limited to one thread (no "catalog_cores" set), written into a
// watched-content disk cache; the catalogue told when each job ends, and the photo marked
// processed with its file's date off the worker, as the program marks it.
#pragma once

#include <ZRQtExplore/IExplorePreviewBridge.h>
#include <ZRQtPreview/IPreviewSvcListener.h>

#include <QString>

#include <atomic>
#include <memory>
#include <stdint.h>

class ZRExploreProcessedMarks;
class ZRImageCacheParams;
class ZRPreviewSvc;

class LibraryPreviews : public IExplorePreviewBridge, public IPreviewSvcListener {
 public:
  // Starts the shared preview service (unless one runs) and puts the maker in place as the
  // shared catalogue's; null when the service does not start.
  static LibraryPreviews* install(const QString& cacheFolder);
  // Takes the maker away from the catalogue and shuts the preview service down when it
  // started it.
  void uninstall();

  int32_t createPreview(const ZRQtPath& path, const ZRExploreKey& key, bool& cached, bool& wanted) override;
  int32_t updatePreview(const ZRQtPath& path, const ZRExploreKey& key) override;
  int32_t removePreview(const ZRQtPath& path, const ZRExploreKey& key) override;
  void previewReady(const ZRPreviewSvcInfo& info) override;
  void previewError(const ZRPreviewSvcInfo& info) override;

  long asked() const { return mAsked.load(); }
  long made() const { return mMade.load(); }
  long failed() const { return mFailed.load(); }
  int32_t queuedTasks() const;

 protected:
  ~LibraryPreviews() override;

 private:
  LibraryPreviews() = default;
  void ended(const ZRPreviewSvcInfo& info, int32_t code);

  ZRPreviewSvc* mPreviews = nullptr;       // one reference
  ZRImageCacheParams* mCache = nullptr;    // one reference
  int32_t mClientID = -1;
  bool mStartedService = false;
  std::atomic<long> mAsked{0};
  std::atomic<long> mMade{0};
  std::atomic<long> mFailed{0};
  std::unique_ptr<ZRExploreProcessedMarks> mMarks;
};
