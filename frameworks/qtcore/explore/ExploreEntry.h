// One entry of a result view: the key found and the values sorting and filtering it needs.
#pragma once

#include <ZRQtExplore/ZRExploreResultView.h>
#include <ZRQtExplore/ZRExploreTypes.h>

#include <QString>

#include <stdint.h>

struct ZRExploreResultView::Entry {
  ZRExploreKey key;
  ExploreItemType type = kExploreItemTypeUnknown;
  ZRExploreKey parent;
  QString path;        // empty for items without a path
  QString name;
  QString nameKey;     // the natural-order key of the name (ExploreNameOrder)
  QString searchText;
  QString metaText;    // what a photo's metadata adds to the text criterion (metadataSearchText)
  int64_t modified = 0;  // milliseconds since the epoch; 0 unknown
  int64_t captured = 0;
  int64_t size = 0;
  QString suffix;      // lower case; filled when the entries are sorted by type
  int32_t rating = 0;
  QString label;
  ZRExplorePreviewType previewType = kExplorePreviewTypeDefault;
};
