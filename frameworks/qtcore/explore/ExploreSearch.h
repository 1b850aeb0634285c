// Searches: a chain of search nodes turned into one SQL condition over the items table
// (every value a bound parameter), run on a reader's connection into a result view; and
// the criteria a view's entries carry tested in memory.
//
// What each criterion means is written in ZRExploreSearchParams.h. Texts go through LIKE
// with "%", "_" and "\" escaped, so they match literally, ignoring case for ASCII letters
// as SQLite's LIKE does; the memory test compares the same way.
#pragma once

#include "ExploreEntry.h"
#include "ExploreSql.h"

#include <ZRQtExplore/ZRExploreMetadataProperties.h>
#include <ZRQtExplore/ZRExploreSearchNode.h>
#include <ZRQtExplore/ZRExploreSortParams.h>

#include <QString>
#include <QVariantList>

#include <stdint.h>

namespace explore {

// The LIKE pattern that finds the text anywhere, with ESCAPE '\'.
QString likeContains(const QString& text);
// The LIKE pattern of a text comparison (ZRExploreSearchParams::kText*).
QString likePattern(const QString& text, int32_t compareType);

struct SqlCondition {
  QString sql;          // over "items i"
  QVariantList values;  // bound in order
};
void buildCondition(const ZRExploreSearchNode& node, SqlCondition& condition);

// The text a photo's metadata adds to what "Everything" finds: keywords, creators, title,
// description, make, model and lens, one per line.
QString metadataSearchText(const ZRExploreMetadataProperties& properties);

// Fills the view with the items that match the chain. 0, or the failure.
int32_t runSearch(ExploreSql& sql, const ZRExploreSearchNode& node, ZRExploreResultView& view);
// Whether the item matches the chain: 0 and `match`.
int32_t itemMatches(ExploreSql& sql, const ZRExploreSearchNode& node, int64_t itemId, bool& match);

// Whether the entry matches the chain: 0 and `match`; 1025 for a criterion a view cannot
// test without the database (catalogued or watched folders, albums and containers, the
// exists flag, and the metadata beyond rating, label and capture date).
int32_t matches(const ZRExploreSearchNode& node, const ZRExploreResultView::Entry& entry, bool& match);

}  // namespace explore
