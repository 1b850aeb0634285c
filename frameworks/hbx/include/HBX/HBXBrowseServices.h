// HBXBrowseServices: what the browse module offers other modules through the host: whether
// a photo or folder is in its view, its cached previews, and the folder sidecar choices.
// Reference counted. Implemented by the application; main thread only.
#pragma once

#include <HBX/HBXExport.h>
#include <HBX/HBXForward.h>

#include <ZRQtExplore/ZRExploreKey.h>

#include <ZRCore/CBaseCore.h>
#include <ZRCore/CColorProfileTypes.h>
#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRImageTypes.h>

#include <QString>

class HBX_EXPORT HBXBrowseServices : public CBaseCore {
 public:
  ~HBXBrowseServices() override = default;

  virtual bool isPhotoInView(const ZRExploreKey& key) = 0;
  virtual bool isFolderInView(const ZRExploreKey& key) = 0;
  virtual void getFolderSidecarSettings(bool& first, bool& second) = 0;
  virtual void setFolderSidecarSettings(bool first, bool second) = 0;
  // The size of the previews the browser caches.
  virtual void requiredCachedSized(ZRSize& size) = 0;
  // A cached preview of the file at the size: 0 with the image (+1), or a code.
  virtual int32_t getCachedImage(const ZRQtPath& path, int32_t width, int32_t height, __ZRImage*& image) = 0;
  // Hands an edited photo's new image (borrowed) to the browser.
  virtual int32_t saveCachedImage(const QString& photoID, __ZRImage* image, __ZRColorProfile* profile,
                                  const ZRRect& rect) = 0;
};
