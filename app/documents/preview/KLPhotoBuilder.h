// KLPhotoBuilder: the application's photo builder. Beside what the base loads and renders it
// supplies how a layered Photoshop file without a stored composite is merged into one, the
// disk-cache parameters of a catalogued photo (the installed source's), and the fetch of
// cached pictures from the browser's disk cache (through the main window's browse
// services).
//
// One builder serves one photo on one thread (the open job's worker, the detail views, the
// preview loader).
#pragma once

#include <ZRQtPreview/ZRQtPhotoBuilder.h>

#include <QList>

class KLPhotoBuilder : public ZRQtPhotoBuilder {
 public:
  KLPhotoBuilder();
  ~KLPhotoBuilder() override;

  // A composite of the document's visible layers (+1 in `image`), blended bottom to top
  // onto a transparent canvas of the document's bounds (of all the layers' when it has
  // none), each through its enabled layer mask, with its blend mode and opacity. No
  // visible layer: 0 and no image. Cancelling the progress answers 1007.
  int32_t mergeLayers(__ZRDoc* doc, __ZRProgress* progress, __ZRImage*& image) override;
  // Gives a layered document the composite the reader left it without: its layers merged
  // (mergeLayers). A document with a composite, or without layers, is left as it is. A
  // document whose layers are all hidden has no picture: 1002. Cancelling answers 1007.
  int32_t ensureComposite(__ZRDoc* doc, __ZRProgress* progress);
  // +1 in `doc`: the file read with this builder's options as a document that can be edited
  // and saved (a flat photo becomes one layer with a transparency plane). The reader's
  // failure otherwise, `doc` null.
  int32_t createEditableDoc(const ZRQtPath& path, __ZRProgress* progress, __ZRDoc*& doc);
  // The installed source's cache parameters of the photo (+1, or null when none is
  // installed or the browse module does not run).
  int32_t makeCacheParams(const ZRExploreKey& key, ZRImageCacheParams*& params) override;

  // The union of the layers' bounds; empty for no layers.
  static ZRRect getRectSupersect(const QList<__ZRLayer*>& layers);
  // The layer's enabled layer mask as a plain (not tri-state) single-plane image of the
  // layer's image bounds and depth (+1 in `mask`), or null when the layer has none.
  static int32_t createCompositeMaskImageForLayer(__ZRLayer* layer, __ZRImage** mask);
};
