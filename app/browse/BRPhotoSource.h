// BRPhotoSource: where a browsed folder comes from, as the folders pane hands it to the
// browse controller: the path of the top row of the folders tree that holds the folder (a
// catalogued folder, a volume or a cloud-service folder; may be empty) and that row's kind.
#pragma once

#include <ZRQtBase/ZRQtPath.h>

#include <QMetaType>

#include <stdint.h>

// The kinds of source; each stands for the node type of a top row of the folders tree
// (BRFoldersPaneModel::nodeTypeToSourceType).
enum eBRSourceType : int32_t {
  kBRSourceTypeNone = 0,
  kBRSourceTypeFavorite = 1,  // a catalogued folder
  kBRSourceTypeCloudService = 2,
  kBRSourceTypeVolume = 3,
  kBRSourceTypeOther = 4,  // a kind that no row of the tree carries
};

struct BRPhotoSource {
  BRPhotoSource() = default;
  BRPhotoSource(const ZRQtPath& sourcePath, int32_t sourceType) : path(sourcePath), type(sourceType) {}

  bool operator==(const BRPhotoSource& other) const { return path == other.path && type == other.type; }
  bool operator!=(const BRPhotoSource& other) const { return !(*this == other); }

  ZRQtPath path;
  int32_t type = kBRSourceTypeNone;
};

Q_DECLARE_METATYPE(BRPhotoSource)
