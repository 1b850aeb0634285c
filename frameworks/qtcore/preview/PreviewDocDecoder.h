// The decoder every preview service uses unless it is given another: the document library
// (see PreviewDocDecoder.cpp). Stateless; any thread.
#pragma once

#include <ZRQtPreview/IZRPreviewSvcDecoder.h>

namespace preview {

class PreviewDocDecoder : public IZRPreviewSvcDecoder {
 public:
  int32_t readEmbedded(const ZRPreviewSvcDecodeRequest& request, __ZRProgress* progress, __ZRDoc*& doc,
                       ZRImageFormatImplementation& implementation) override;
  int32_t decode(const ZRPreviewSvcDecodeRequest& request, __ZRProgress* progress, __ZRDoc*& doc,
                 ZRImageFormatImplementation& implementation) override;
};

}  // namespace preview
