// KLLayerFilterMsg: a block of a layer's image that the preview is about to read, handed to
// a module's live layer filter so that it can filter the block first.
#pragma once

#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRImageTypes.h>

#include <QMetaType>

struct KLLayerFilterMsg {
  int32_t layerID = 0;
  ZRRect rect{0, 0, 0, 0};
  int32_t level = 0;
  __ZRImage* image = nullptr;  // lent for the call

  void setImage(__ZRImage* levelImage) { image = levelImage; }
};
Q_DECLARE_METATYPE(KLLayerFilterMsg)
