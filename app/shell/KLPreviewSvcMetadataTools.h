// KLPreviewSvcMetadataTools: the preview service's window on the catalogue. Before a decode
// it hands the service what the catalogue knows of the photo (orientation, camera, size);
// after a decode it stores the file's metadata into the photo's catalogue record, keeping
// what the user changed there and telling the service when the catalogue's orientation
// differs from the file's. Holds the catalogue service from construction to destruction.
#pragma once

#include "KLServiceAsk.h"

#include <ZRQtPreview/IPreviewSvcMetadataTools.h>

class KLSettings;
class ZRExploreService;

class KLPreviewSvcMetadataTools : public IPreviewSvcMetadataTools {
 public:
  // Keeps the reference `catalogue` comes with (null: no catalogue runs); whether a raw
  // decode corrects the lens is read from the settings `settings` answers at each decode.
  KLPreviewSvcMetadataTools(ZRExploreService* catalogue, KLServiceAsk<KLSettings&> settings);

  int32_t saveMetadata(const ZRExploreKey& key, ZRImageFormatImplementation implementation, __ZRMetaData* metadata,
                       bool& orientationChanged, ZRMetaDataOrientation& orientation) override;
  int32_t getMetadata(const ZRExploreKey& key, int32_t& orientation, int32_t& secondOrientation, QString& firstText,
                      QString& secondText, CImageFormatLensData*& lensData, ZRSize& size) override;
  int32_t getDocBounds(const ZRExploreKey& key, ZRSize& size) override;

 protected:
  ~KLPreviewSvcMetadataTools() override;

 private:
  ZRExploreService* mCatalogue = nullptr;  // retained; null when no catalogue runs
  const KLServiceAsk<KLSettings&> mSettings;
};
