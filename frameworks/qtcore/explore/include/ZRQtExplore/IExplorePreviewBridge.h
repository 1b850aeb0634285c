// IExplorePreviewBridge: what the catalogue asks of the application to keep previews of
// the photos it catalogues: make, renew or drop one photo's preview. The catalogue
// installs its notification function with setPreviewGenerator; the bridge calls it (from
// any thread) with the photo's key and 0 when the preview is ready, or the failure's code,
// a cancel's too: every request it took on ends in exactly one notification, so no photo
// stays waiting.
//
// Reference counted (CBaseCore). The catalogue calls the three operations from its
// cataloguer threads.
#pragma once

#include <ZRQtExplore/ZRExploreKey.h>
#include <ZRQtExplore/ZRQtExploreExport.h>
#include <ZRQtBase/ZRQtPath.h>

#include <ZRCore/CBaseCore.h>

#include <functional>
#include <mutex>
#include <stdint.h>

class ZRQTEXPLORE_EXPORT IExplorePreviewBridge : public CBaseCore {
 public:
  typedef std::function<void(const ZRExploreKey&, int32_t)> Notification;

  // `wanted`: the bridge took the request on and will notify; `cached`: the preview is
  // there already (nothing to wait for).
  virtual int32_t createPreview(const ZRQtPath& path, const ZRExploreKey& key, bool& cached, bool& wanted) = 0;
  virtual int32_t updatePreview(const ZRQtPath& path, const ZRExploreKey& key) = 0;
  virtual int32_t removePreview(const ZRQtPath& path, const ZRExploreKey& key) = 0;

  // Installed by the catalogue (an empty function removes it).
  void setNotification(Notification notification) {
    std::lock_guard<std::mutex> lock(mNotificationMutex);
    mNotification = std::move(notification);
  }
  // Tells the catalogue (when one listens) that the photo's request ended.
  void notify(const ZRExploreKey& key, int32_t result) {
    std::lock_guard<std::mutex> lock(mNotificationMutex);
    if (mNotification) mNotification(key, result);
  }

 protected:
  ~IExplorePreviewBridge() override = default;

 private:
  std::mutex mNotificationMutex;  // held while notifying, so removing it waits for a call
  Notification mNotification;
};
