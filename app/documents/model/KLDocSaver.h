// KLDocSaver: the saving side of one open document, made and owned by it. It writes the
// native document to a file, flattens visible layers into composites (which merging and new
// layers from a composite use too), gives the mask a layer shows, brings the catalogue's
// metadata into written documents and copies the native document.
//
// It reads the document through the document's own interface; a save that makes the file
// the document's own sets the document's flags through their setters.
//
// Main thread only.
#pragma once

#include <ZRCore/CBaseProgress.h>
#include <ZRCore/CColorProfileTypes.h>
#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRImageTypes.h>
#include <ZRDocument/ZRDocTypes.h>

#include <QList>
#include <QString>

class KLDoc;
class KLLayer;
class ZRExploreMetadataProperties;
class ZRNDPresetWrapper;

class KLDocSaver {
 public:
  explicit KLDocSaver(KLDoc& doc) : mDoc(doc) {}
  KLDocSaver(const KLDocSaver&) = delete;
  KLDocSaver& operator=(const KLDocSaver&) = delete;

  // Writes the native document to `path` as `format` (the file is replaced only when the
  // whole write succeeded). A save that is not a copy makes the path the document's own and
  // clears the dirty and untitled flags; every successful save counts a file.
  int32_t save(const QString& path, ZRImageFormatType format, int32_t quality, bool asCopy,
               ZRNDPresetWrapper* preset, __ZRProgress* progress);
  // Applies the pending transform of every layer in transform mode.
  int32_t SaveTransformChanges(__ZRProgress* progress);

  // +1: the visible layers flattened over the document bounds; null when nothing is visible
  // or a step fails.
  __ZRImage* CreateCompositeImage(__ZRProgress* progress);
  // +1: one native layer holding the visible layers of `layers` (top first) blended from the
  // bottom up; null when none is visible, on a failure or a cancel.
  __ZRLayer* createMergedZRLayer(const QList<KLLayer*>& layers, __ZRProgress* progress);
  // +1 in `out`: the mask a layer shows (bug mask and enabled layer mask combined), one
  // plane, normal form; null when the layer has no mask that matters.
  int32_t createCompositeMaskImageForLayer(KLLayer* layer, __ZRImage** out);
  static ZRRect getRectSupersect(const QList<KLLayer*>& layers);

  // The catalogue's metadata of the document's original merged into `doc`.
  int32_t setDocMetadataFromDatabase(__ZRDoc* doc);
  // The other document's metadata merged into this one's.
  int32_t setMetadata(KLDoc* other);
  // +1: copies of the native document (its layers' bug models stored on them first).
  __ZRDoc* deepCopy();
  __ZRDoc* shallowCopy();

 private:
  int32_t getMetadataFromDatabaseCopy(ZRExploreMetadataProperties*& out);
  int32_t createOriginalAssignedColorProfile(__ZRColorProfile*& out);
  int32_t updateMetadataForExport(__ZRDoc* doc);
  int32_t saveThumbnailsForSmartLayers();
  int32_t updateNativeLayersWithBugSelectors();

  KLDoc& mDoc;
};
