// The copier that does nothing: what the scale copier factory hands out for an element
// width of 0 (no samples). One shared instance; its users never delete it.
#pragma once

#include <ResizeEngine/ImageCopier.h>

class NullImageCopier final : public ImageCopier {
 public:
  uint32_t CopyLoop(const ImageView&, const ImageView&) override { return 0; }
  uint32_t operator()(const ImageView&, const ImageView&) override { return 0; }
};
