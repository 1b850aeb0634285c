#include "ExploreFileMetadata.h"

#include "ExploreCF.h"

#include <ZRQtExplore/ZRExploreParams.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <ZRCore/ZRErrors.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRDocument/ZRImageFormatOptions.h>
#include <ZRDocument/ZRMetaData.h>

namespace explore {

int32_t readFileMetadata(const QString& path, ZRExploreMetadataProperties*& properties) {
  properties = nullptr;
  ZRCFRef<CFURLRef> url(ZRQtStringUtils::createFileSystemRepresentationFromQString(path, false));
  if (!url) return kZRBadArgumentErr;
  __ZRImageFormatOptions* options = ZRImageFormatOptionsCreate();
  if (!options) return kZRAllocationErr;
  ZRImageFormatOptionsSetPreviewTypes(options, kZRPreviewTypeMetaDataOnly);
  __ZRDoc* doc = nullptr;
  int32_t result = ZRImageFormatGetPreviews2(url.get(), options, nullptr, &doc);
  ZRImageFormatOptionsRelease(options);
  if (result == 0 && !doc) result = kZRObjectNotObtainedErr;
  if (result != 0) {
    if (doc) ZRDocRelease(doc);
    return result;
  }
  __ZRMetaData* meta = ZRDocGetMetaData(doc);
  if (meta) {
    result = ZRExploreMetadataProperties::fromZRMetadata(meta, properties);
  } else {
    properties = new ZRExploreMetadataProperties();
  }
  if (result == 0 && properties->width() <= 0) {
    const ZRRect bounds = ZRDocGetBounds(doc);
    if (bounds.width > 0 && bounds.height > 0) {
      properties->setDimensions(bounds.width, bounds.height);
    }
  }
  ZRDocRelease(doc);
  if (properties) {
    // Everything here is the file's word; nothing of it is a user's change (the setters
    // above mark what they set as one).
    properties->restoreMarks(properties->setMarks(), 0);
    properties->setModified(false);
  }
  return result;
}

bool isImageFileName(const QString& name) {
  const int dot = name.lastIndexOf('.');
  if (dot <= 0 || dot == name.size() - 1) return false;
  const QString suffix = name.mid(dot + 1);
  for (const QString& sidecar : ZRExploreParams::kMetadataFileExtensions)
    if (suffix.compare(sidecar, Qt::CaseInsensitive) == 0) return false;
  ZRCFRef<CFStringRef> text(ZRQtStringUtils::createCFStringRefFromQString(name));
  return ZRImageFormatGetTypeFromName(text.get()) != 0;
}

}  // namespace explore
