// KLBrowseServices: the browse services other modules reach through the host: whether a
// photo or folder is in the browser's view, its cached previews, the folder sidecar
// choices. Reference counted; main thread.
#pragma once

#include <HBX/HBXBrowseServices.h>

#include <functional>
#include <utility>

class BRController;

class KLBrowseServices : public HBXBrowseServices {
 public:
  // `controller` answers the browse module's controller while the module runs, else null
  // (the services outlive the module: the host keeps them).
  explicit KLBrowseServices(std::function<BRController*()> controller) : mController(std::move(controller)) {}

  bool isPhotoInView(const ZRExploreKey& key) override;
  bool isFolderInView(const ZRExploreKey& key) override;
  void getFolderSidecarSettings(bool& first, bool& second) override;
  void setFolderSidecarSettings(bool first, bool second) override;
  void requiredCachedSized(ZRSize& size) override;
  int32_t getCachedImage(const ZRQtPath& path, int32_t width, int32_t height, __ZRImage*& image) override;
  int32_t saveCachedImage(const QString& photoID, __ZRImage* image, __ZRColorProfile* profile,
                          const ZRRect& rect) override;

 protected:
  ~KLBrowseServices() override = default;

 private:
  std::function<BRController*()> mController;
  bool mFirst = false;
  bool mSecond = false;
};
