// BRExploreFilter: whether one catalogue photo matches a search (simple or advanced), as
// the catalogue's own searches decide it: the photo is put in a result view of its own and
// that view is searched, so criteria the photo record does not carry are answered by the
// catalogue's database. Any thread (the catalogue's calls are thread-safe).
#pragma once

#include <stdint.h>

class ZRExploreBaseItem;
class ZRExploreSearchNode;
class ZRExploreSearchParams;

class BRExploreFilter {
 public:
  // 0 and `match`; a failure of the search (`match` false).
  static int32_t matches(const ZRExploreSearchParams& params, const ZRExploreBaseItem* item, bool& match);
  static int32_t matchAdvanced(const ZRExploreSearchNode* node, const ZRExploreBaseItem* item, bool& match);
};
