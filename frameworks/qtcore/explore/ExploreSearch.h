// Searches: a chain of search nodes turned into one SQL condition over the items table
// (every value a bound parameter), run on a reader's connection into a result view; and
// the same criteria tested on a view's entries in memory.
//
// Criteria of one node, all of which must hold: the scope (directly inside one of the
// parent keys, or anywhere below them when recursive; an album's or a container's members
// for a parent without a path), inside the catalogued folders, the item type, and the text
// (contained in the name or the search text, ASCII letters in either case; LIKE with "%",
// "_" and "\" escaped).
#pragma once

#include "ExploreEntry.h"
#include "ExploreSql.h"

#include <ZRQtCore/ZRExploreSearchNode.h>
#include <ZRQtCore/ZRExploreSortParams.h>

#include <QString>
#include <QVariantList>

#include <stdint.h>

namespace explore {

// The LIKE pattern that finds the text anywhere, with ESCAPE '\'.
QString likeContains(const QString& text);

struct SqlCondition {
  QString sql;          // over "items i"
  QVariantList values;  // bound in order
};
void buildCondition(const ZRExploreSearchNode& node, SqlCondition& condition);

// Fills the view with the items that match the chain. 0, or the failure.
int32_t runSearch(ExploreSql& sql, const ZRExploreSearchNode& node, ZRExploreResultView& view);

// Whether the entry matches the chain: 0 and `match`; 1025 for a criterion a view cannot
// test without the database (the catalogued folders, a parent without a path).
int32_t matches(const ZRExploreSearchNode& node, const ZRExploreResultView::Entry& entry, bool& match);

}  // namespace explore
