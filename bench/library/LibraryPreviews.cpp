/*
 * Connects the catalogue to the preview service and counts what becomes of each request. The
 * catalogue calls createPreview(), which queues a job under this client; the service reports back
 * through previewReady() or previewError(), and both lead to ended(), which counts, marks the
 * photo and notifies. install() needs a running catalogue, and uninstall() undoes its work in an
 * order that stops new requests first.
 */
#include "LibraryPreviews.h"

#include <ZRQtExplore/ZRExploreMetadataLocker.h>
#include <ZRQtExplore/ZRExploreProcessedMarks.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtPreview/ZRImageCacheMgr.h>
#include <ZRQtPreview/ZRImageCacheParams.h>
#include <ZRQtPreview/ZRPreviewSvc.h>
#include <ZRQtPreview/ZRPreviewSvcInfo.h>
#include <ZRQtPreview/ZRPreviewSvcParams.h>
#include <ZRQtPreview/ZRPreviewSvcTypes.h>

#include <ZRCore/ZRErrors.h>

#include <QDir>
#include <QFileInfo>

namespace {

const char kClientName[] = "PreviewBridge";
constexpr ZRSize kPreviewSize{830, 854};

}  // namespace

LibraryPreviews* LibraryPreviews::install(const QString& cacheFolder) {
  // The image cache takes the folder asked for only when the folder it lies in exists, and
  // otherwise writes into the user's own cache: the bench's folder is made first.
  if (!QDir().mkpath(cacheFolder)) return nullptr;
  // The program's window may have started the service already.
  const bool started = ZRPreviewSvc::sharedInstance() == nullptr;
  // Only a service started here is shut down by uninstall(); one found running is left to its
  // owner.
  if (started && ZRPreviewSvc::startService() != 0) return nullptr;
  auto* maker = new LibraryPreviews();
  maker->mStartedService = started;
  maker->mPreviews = ZRPreviewSvc::sharedInstanceAddRef();
  maker->mClientID = maker->mPreviews->makeClientID(QString::fromLatin1(kClientName));
  maker->mPreviews->setMaxThreadsForClient(maker->mClientID, 1);
  maker->mPreviews->addListener(maker);
  maker->mCache = new ZRImageCacheParams();
  maker->mCache->setCacheFolder(ZRQtPath(cacheFolder + QStringLiteral("/WatchedContent"), true));
  maker->mCache->setDatabaseFile(ZRQtPath(cacheFolder + QStringLiteral("/WatchedContent.db")));
  maker->mCache->setSizes({{kPreviewSvcKindThumbnail, ZRSize{160, 120}}, {kPreviewSvcKindPreview, kPreviewSize}});
  maker->mMarks = std::make_unique<ZRExploreProcessedMarks>(ZRExploreService::sharedInstance());
  // Comes last, since the catalogue can ask for previews from here on and createPreview() needs
  // the client and the cache parameters.
  ZRExploreService::sharedInstance()->setPreviewGenerator(maker);
  return maker;
}

void LibraryPreviews::uninstall() {
  if (ZRExploreService* catalogue = ZRExploreService::sharedInstance()) catalogue->setPreviewGenerator(nullptr);
  mPreviews->removeListener(this);
  mPreviews->Release();
  // From here createPreview() returns an error, queuedTasks() gives 0, and the destructor does not
  // release the reference a second time.
  mPreviews = nullptr;
  if (mStartedService) ZRPreviewSvc::shutdownService();
  mMarks.reset();
  ZRImageCacheMgr::closeUnused();
}

LibraryPreviews::~LibraryPreviews() {
  if (mPreviews) mPreviews->Release();
  if (mCache) mCache->Release();
}

int32_t LibraryPreviews::queuedTasks() const { return mPreviews ? mPreviews->countQueuedTasks() : 0; }

// `wanted` turns true only once the service has accepted the job. A photo that reads back as null
// without an error returns 0 with both flags false, so nothing is queued.
int32_t LibraryPreviews::createPreview(const ZRQtPath& path, const ZRExploreKey& key, bool& cached, bool& wanted) {
  cached = false;
  wanted = false;
  ZRExploreService* catalogue = ZRExploreService::sharedInstance();
  if (!catalogue || !mPreviews) return kZRObjectNotObtainedErr;
  ZRExplorePhoto* photo = nullptr;
  int32_t result = catalogue->readPhotoCopy(key, photo);
  if (result != 0 || !photo) return result;
  int32_t width = 0, height = 0;
  if (ZRExploreMetadataProperties* properties = photo->getMetadataProperties()) {
    {
      // The inner scope ends the lock before the properties it holds are released.
      ZRExploreMetadataLocker lock(properties);
      width = properties->width();
      height = properties->height();
    }
    properties->Release();
  }
  auto* request = new ZRPreviewSvcParams(path);
  request->setKey(key);
  request->setGuid(photo->guid());
  request->setClientID(mClientID);
  request->setClientName(QString::fromLatin1(kClientName));
  request->setPriority(0);
  // One short side is enough: 320 x 240 counts as small by its height. Unknown dimensions stay 0
  // and take the ordinary preview kind.
  const bool small = width > 0 && height > 0 && (width <= 300 || height <= 300);
  request->setKindFlags(small ? kPreviewSvcKindFullSize : kPreviewSvcKindPreview);
  request->setSize(kPreviewSize);
  request->setSecondSize(kPreviewSize);
  request->setDiskCacheParams(mCache);
  photo->Release();
  result = mPreviews->queueJob(request);
  // Drops this method's own reference whether or not the job was queued.
  request->Release();
  if (result == 0) {
    wanted = true;
    ++mAsked;
  }
  return result;
}

int32_t LibraryPreviews::updatePreview(const ZRQtPath& path, const ZRExploreKey&) {
  return mPreviews ? mPreviews->invalidatePreview(path, true) : 0;
}

// Nothing is done for a removed photo, and the catalogue is told it succeeded.
int32_t LibraryPreviews::removePreview(const ZRQtPath&, const ZRExploreKey&) { return 0; }

void LibraryPreviews::ended(const ZRPreviewSvcInfo& info, int32_t code) {
  // The service is shared, so jobs of other clients, or without a valid key, must not reach the
  // counts or the catalogue.
  if (!info.key().isValid() || info.clientName() != QLatin1String(kClientName)) return;
  ++(code == 0 ? mMade : mFailed);
  // As the program's policy does when a job ends: the photo counts as processed, its mark
  // written off the worker.
  if (mMarks) mMarks->add(info.key(), QFileInfo(info.path().text()).lastModified());
  notify(info.key(), code);
}

void LibraryPreviews::previewReady(const ZRPreviewSvcInfo& info) { ended(info, 0); }

void LibraryPreviews::previewError(const ZRPreviewSvcInfo& info) {
  // ended() takes code 0 as success, so an error reported without a code gets a general one and
  // still counts as failed.
  ended(info, info.error() != 0 ? info.error() : kZRUnexpectedErr);
}
