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

bool ExploreServiceImpl::bridgeStillSet(const IExplorePreviewBridge* bridge) {
  if (mClosed.load()) return false;
  std::lock_guard<std::mutex> lock(mPreviewMutex);
  return mBridge == bridge;
}

void ExploreServiceImpl::requestWaitingPreviews(const ZRExploreKey& folder, const ZRExploreDSPathResultList& asked) {
  {
    std::lock_guard<std::mutex> lock(mPreviewMutex);
    if (!mBridge) return;
  }
  QSet<QString> already;
  for (const ZRExploreDSPathResult& result : asked)
    if (result.kind() == ZRExploreDSPathResult::kAdded) already.insert(result.path().text());
  ZRExploreDSPathResultList waiting;
  const int32_t result = read([&](ExploreSql& sql) {
    int32_t code = 0;
    // A photo's processed date is written when its preview was made (or failed for good): a
    // photo without one was still waiting when the program last ended.
    ExploreStatement* query = sql.statement(
        QStringLiteral("SELECT i.path FROM items i JOIN photos p ON p.item = i.id WHERE i.parent_key = ? AND "
                       "i.type = ? AND i.path <> '' AND p.last_processed = 0 AND p.corrupt = 0"),
        code);
    if (!query) return code;
    StatementDone done(query);
    code = sql.run(*query, {folder.show(), kExploreItemTypePhoto});
    while (code == 0 && query->next()) {
      const QString path = query->value(0).toString();
      if (!already.contains(path)) waiting.append(ZRExploreDSPathResult(ZRQtPath(path), ZRExploreDSPathResult::kAdded));
    }
    return code;
  });
  if (result != 0) return;
  requestPreviews(waiting);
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
    // A folder of thousands of photos takes a while to ask for: a catalogue closing, or a
    // bridge taken away (the program quitting), ends it at once rather than after them all.
    if (!bridgeStillSet(bridge)) break;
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
