// ZRCoreStackBundleTexturizer ("bundle_textures", effects): the texture the filter of its
// one item lays over the whole photo.
#pragma once

#include "PCFullImageBundle.h"

#include <QString>

class ZRCoreStackBundleTexturizer : public PCFullImageBundle {
 public:
  ZRCoreFilter* texturizerFilter() const;
  QString categoryName() const;
  QString textureName() const;
  bool isUserTexture() const;
};
