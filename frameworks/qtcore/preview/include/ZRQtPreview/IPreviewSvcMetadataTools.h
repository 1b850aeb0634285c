// IPreviewSvcMetadataTools: how the preview service reads and stores catalogue metadata
// of the photos it works on, installed by the application (ZRPreviewSvc::setMetadataTools).
// Before a decode the service asks getMetadata for what the request did not say; after a
// decode it hands the file's metadata to saveMetadata. Called on the service's threads.
//
// Reference counted (CBaseCore); the service retains the tools it is given.
#pragma once

#include <ZRQtExplore/ZRExploreKey.h>
#include <ZRQtPreview/ZRQtPreviewExport.h>

#include <ZRCore/CBaseCore.h>
#include <ZRCore/ZRGeometry.h>
#include <ZRDocument/ZRDocTypes.h>
#include <ZRDocument/ZRImageFormatOptions.h>
#include <ZRDocument/ZRMetaData.h>

#include <QString>

#include <stdint.h>

class ZRQTPREVIEW_EXPORT IPreviewSvcMetadataTools : public CBaseCore {
 public:
  // Stores the metadata (borrowed) a job decoded with the reader implementation into the
  // catalogue record of the key; `orientationChanged` and `orientation` tell when the
  // catalogue's orientation differs from the file's.
  virtual int32_t saveMetadata(const ZRExploreKey& key, ZRImageFormatImplementation implementation,
                               __ZRMetaData* metadata, bool& orientationChanged,
                               ZRMetaDataOrientation& orientation) = 0;
  // The catalogue's orientation, camera orientation, camera make and model, lens data (+1
  // in `lensData`, or null) and pixel size of the key's photo.
  virtual int32_t getMetadata(const ZRExploreKey& key, int32_t& orientation, int32_t& secondOrientation,
                              QString& firstText, QString& secondText, CImageFormatLensData*& lensData,
                              ZRSize& size) = 0;
  // The photo's pixel size (0 x 0 unknown).
  virtual int32_t getDocBounds(const ZRExploreKey& key, ZRSize& size) = 0;
};
