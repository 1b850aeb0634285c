// KLFileUtils: file helpers shared by the browsers, the layers and editing modules and the
// external editors: the item groups of a file operation built from selected paths (which
// sidecars travel with each photo), finding a photo's sidecars, whether a shared settings
// sidecar may go with a photo, the sidecar extensions the catalogue treats as metadata,
// and writing a photo's orientation and size into its catalogue record.
//
// Stateless; any thread (the services it calls are thread-safe).
#pragma once

#include "KLFileOpItemGroups.h"

#include <ZRCore/ZRGeometry.h>
#include <ZRDocument/ZRMetaData.h>
#include <ZRQtBase/ZRQtPath.h>

#include <QList>
#include <QString>

class ZRExplorePhoto;
class ZRExploreService;

class KLFileUtils {
 public:
  KLFileUtils() = delete;

  // Whether the image's XMP sidecar (its folder and base name with "xmp") is a regular
  // file; `sidecar` receives its path, `isFile` whether it names a regular file.
  static bool hasXMPSidecarFile(const ZRQtPath& image, ZRQtPath& sidecar, bool& isFile);
  // Whether the image's settings sidecar is a regular file; `sidecar` receives its path.
  static bool hasCorvaneSidecarFile(const ZRQtPath& image, ZRQtPath& sidecar);
  // Whether the settings sidecar may go with the photos of `paths`: a sidecar belongs to
  // every photo of its folder with its base name (a raw photo and its JPEG twin). N counts
  // those photos (sidecars of any kind are not photos), M the distinct paths of the list in
  // that folder with that base name. It may go when M equals N or N is below 2.
  static bool canRemoveCorvaneSidecar(const ZRQtPath& sidecar, const QList<ZRQtPath>& paths);
  // +1: one group per path, in order: the path as primary with the destination folder;
  // for a camera raw file its XMP sidecar; for any file its settings sidecar, kept in place
  // when a photo that is not among the paths shares it.
  static KLFileOpItemGroups* createFileOperation(const QList<ZRQtPath>& paths, const ZRQtPath& destinationFolder);
  // "xmp", "corvane", "cvx".
  static QList<QString> getSupportedMetaDataFileExtensions();
  // The photo record of the guid, read again by key with its metadata (+1 in `photo`, or
  // null when the guid names no photo).
  static int32_t loadItemCopy(ZRExploreService* catalogue, const QString& guid, ZRExplorePhoto*& photo);
  // Write the orientation and the pixel size (or the size alone) into the photo's record in
  // `catalogue`; 0 without a catalogue service (null).
  static int32_t updateOrientation(ZRExploreService* catalogue, const QString& guid, ZRMetaDataOrientation orientation,
                                   ZRSize size);
  static int32_t updateDimensions(ZRExploreService* catalogue, const QString& guid, ZRSize size);
};
