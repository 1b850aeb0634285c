// The catalogue's side of the preview maker: requests for the photos explore added,
// changed or took out, and the photos waiting for their preview.
#include "ExploreServiceImpl.h"

#include "ExploreFileMetadata.h"
#include "ExplorePaths.h"

namespace explore {

void ExploreServiceImpl::setPreviewGenerator(IExplorePreviewBridge* bridge) {
  IExplorePreviewBridge* old = nullptr;
  if (bridge) {
    bridge->AddRef();
    bridge->setNotification([this](const ZRExploreKey& key, int32_t) {
      // Ready or failed, the photo waits no more; a failure is the bridge's to report.
      std::lock_guard<std::mutex> lock(mPreviewMutex);
      mInFlight.remove(key);
    });
  }
  {
    std::lock_guard<std::mutex> lock(mPreviewMutex);
    old = mBridge;
    mBridge = bridge;
    // What the old bridge still had in hand is not waited for.
    if (old) mInFlight.clear();
  }
  if (old) {
    old->setNotification(IExplorePreviewBridge::Notification());  // waits for a call under way
    old->Release();
  }
}

void ExploreServiceImpl::requestPreviews(const ZRExploreDSPathResultList& results) {
  IExplorePreviewBridge* bridge = nullptr;
  {
    std::lock_guard<std::mutex> lock(mPreviewMutex);
    bridge = mBridge;
    if (bridge) bridge->AddRef();
  }
  if (!bridge) return;
  for (const ZRExploreDSPathResult& result : results) {
    if (result.path().isFolder() || !isImageFileName(nameOf(result.path().text()))) continue;
    const ZRExploreKey key(result.path().text());
    switch (result.kind()) {
      case ZRExploreDSPathResult::kAdded: {
        bool cached = false, wanted = false;
        {
          // In flight before the request: the notification may come before it returns.
          std::lock_guard<std::mutex> lock(mPreviewMutex);
          mInFlight.insert(key);
        }
        const int32_t made = bridge->createPreview(result.path(), key, cached, wanted);
        if (made != 0 || !wanted || cached) {
          std::lock_guard<std::mutex> lock(mPreviewMutex);
          mInFlight.remove(key);
        }
        break;
      }
      case ZRExploreDSPathResult::kChanged:
        bridge->updatePreview(result.path(), key);
        break;
      case ZRExploreDSPathResult::kRemoved:
        bridge->removePreview(result.path(), key);
        break;
      default:
        break;
    }
  }
  bridge->Release();
}

}  // namespace explore
