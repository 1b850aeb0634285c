/*
 * Turns a chain of search nodes into one parenthesised SQL condition with its bound values, and
 * also tests the same chain in memory against a view's entry. On the SQL path, buildCondition
 * walks the chain and calls paramsCondition for each node, and runSearch or itemMatches runs the
 * finished text over "items i". On the memory path, matches walks the same chain through
 * paramsMatch and answers kZRNotSupportedErr when a node has a criterion that an entry does not
 * carry. The two paths have to agree, so a change to what a criterion means belongs in both. In
 * the SQL builders the order of the values must follow the order of the "?" marks in the text.
 */
#include "ExploreSearch.h"

#include "ExploreItemStore.h"
#include "ExplorePaths.h"
#include "ExploreRoots.h"

#include <ZRQtExplore/ZRExploreMetadataLocker.h>
#include <ZRQtBase/ZRQtPath.h>

#include <ZRCore/ZRErrors.h>

#include <QStringList>

namespace explore {

namespace {

using Params = ZRExploreSearchParams;

// runSearch reads these columns by position, 0 for the key up to 12 for the preview type, so a
// column added or moved here must be moved there too. The text ends in WHERE because a condition
// always follows, if only "1".
const QString kEntrySelect = QStringLiteral(
    "SELECT i.key, i.type, i.parent_key, i.name, i.name_key, i.modified, i.search_text, i.file_size, i.captured, "
    "i.rating, i.label, i.meta_text, i.preview_type FROM items i WHERE ");

// An empty text is no criterion; every other text is matched as it is.
bool blank(const QString& text) { return text.isEmpty(); }

// The suffixes of a file type; RAW is every camera raw suffix but DNG's.
QStringList suffixesOf(int32_t fileType) {
  // A code without a case gives an empty list. fileTypeCondition turns that into a condition that
  // is never true, and paramsMatch finds no suffix to match, so both find nothing.
  switch (fileType) {
    case Params::kFileTypeTIFF: return {QStringLiteral("tif"), QStringLiteral("tiff")};
    case Params::kFileTypePNG: return {QStringLiteral("png")};
    case Params::kFileTypeJPEG: return {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("jpe")};
    case Params::kFileTypePSB: return {QStringLiteral("psb")};
    case Params::kFileTypePSD: return {QStringLiteral("psd")};
    case Params::kFileTypeDNG: return {QStringLiteral("dng")};
    default: return {};
  }
}

// A text criterion as a LIKE over a column.
void likeOn(const QString& column, const QString& pattern, QStringList& parts, QVariantList& values) {
  // The column name comes from this code and goes into the text, while the pattern is bound. The
  // ESCAPE clause must name the backslash, since that is what likePattern puts before a wildcard.
  parts << QStringLiteral("%1 LIKE ? ESCAPE '\\'").arg(column);
  values << pattern;
}

// Width and height as the photo is shown: orientations 5 to 8 turn it a quarter.
const QString kShownWidth = QStringLiteral("(CASE WHEN m.orientation BETWEEN 5 AND 8 THEN m.height ELSE m.width END)");
// With orientation 6, a photo stored as 4000 by 3000 is shown 3000 wide and 4000 high, so it
// counts as portrait. A null orientation falls to the ELSE branch and leaves the sides as stored.
const QString kShownHeight = QStringLiteral("(CASE WHEN m.orientation BETWEEN 5 AND 8 THEN m.width ELSE m.height END)");

// Adds one part per criterion in use and its values at the same time. The parts are later joined
// with AND, so the order among them is free as long as each part's values are appended together
// with it.
void metadataCondition(const Params& params, QStringList& parts, QVariantList& values) {
  // Everything of the metadata table in one look-up of the photo's row.
  QStringList row;
  // Values of the conditions inside the EXISTS are collected apart and added to the main list
  // together with that one part.
  QVariantList rowValues;
  if (!blank(params.description()))
    likeOn(QStringLiteral("m.description"), likeContains(params.description()), row, rowValues);
  if (!blank(params.focalLength()))
    likeOn(QStringLiteral("m.focal_text"), likeContains(params.focalLength()), row, rowValues);
  // An equals pattern has no wildcard, so LIKE serves here as an equality that ignores ASCII case.
  const std::pair<QString, QString> equalTexts[] = {
      {QStringLiteral("m.model"), params.camera()},         {QStringLiteral("m.lens"), params.lens()},
      {QStringLiteral("m.aperture_text"), params.aperture()}, {QStringLiteral("m.shutter_text"), params.shutterSpeed()},
      {QStringLiteral("m.iso_text"), params.iso()}};
  for (const auto& [column, value] : equalTexts)
    if (!blank(value)) likeOn(column, likePattern(value, Params::kTextEquals), row, rowValues);
  // Zero or less means that no width is asked for; the height below works the same way.
  if (params.width() > 0) {
    row << QStringLiteral("m.width = ?");
    rowValues << params.width();
  }
  if (params.height() > 0) {
    row << QStringLiteral("m.height = ?");
    rowValues << params.height();
  }
  switch (params.orientation()) {
    case Params::kOrientationLandscape: row << kShownWidth + QStringLiteral(" > ") + kShownHeight; break;
    case Params::kOrientationPortrait: row << kShownHeight + QStringLiteral(" > ") + kShownWidth; break;
    // Turning a square changes nothing, so the stored columns are enough. The test above 0 keeps
    // out photos whose size is recorded as 0 by 0, which would otherwise count as square.
    case Params::kOrientationSquare: row << QStringLiteral("m.width = m.height AND m.width > 0"); break;
    default: break;
  }
  // The look-up is added only when something needs it, because EXISTS would also drop photos that
  // have no metadata row.
  if (!row.isEmpty()) {
    parts << QStringLiteral("EXISTS (SELECT 1 FROM metadata m WHERE m.item = i.id AND %1)")
                 .arg(row.join(QStringLiteral(" AND ")));
    values << rowValues;
  }
  if (params.ratingInUse()) {
    const int32_t compare = params.ratingCompareType();
    const char* op = compare == Params::kRatingAtMost ? "<=" : compare == Params::kRatingAtLeast ? ">=" : "=";
    // A photo without a rating counts as 0 stars.
    parts << QStringLiteral("COALESCE(i.rating, 0) %1 ?").arg(QLatin1String(op));
    values << params.rating();
  }
  // The flags are alternatives. A photo with no metadata row, or with a null flag, counts as flag
  // 0, so asking for 0 finds it as well.
  if (!params.userFlags().isEmpty()) {
    QStringList marks;
    for (const int32_t flag : params.userFlags()) {
      marks << QStringLiteral("?");
      values << flag;
    }
    parts << QStringLiteral("COALESCE((SELECT m.user_flag FROM metadata m WHERE m.item = i.id), 0) IN (%1)")
                 .arg(marks.join(QStringLiteral(", ")));
  }
  if (!params.labels().isEmpty()) {
    QStringList any;
    for (const QString& label : params.labels()) {
      const QString name = label.trimmed();
      // The word "None", in any case and with spaces around it, asks for photos without a label
      // rather than for a label of that name.
      if (name.compare(QLatin1String("None"), Qt::CaseInsensitive) == 0) {
        any << QStringLiteral("trim(i.label) = ''");
      } else if (!name.isEmpty()) {
        any << QStringLiteral("trim(i.label) LIKE ? ESCAPE '\\'");
        values << likePattern(name, Params::kTextEquals);
      }
    }
    // If labels were given but all of them are blank, the part becomes "0" and nothing is found.
    // paramsMatch does the same, as its flag then stays false.
    parts << (any.isEmpty() ? QStringLiteral("0") : QStringLiteral("(%1)").arg(any.join(QStringLiteral(" OR "))));
  }
  QDateTime start, end;
  if (params.effectiveDateRange(start, end)) {
    // A capture date of 0 stands for none, and the modification date takes its place. Both ends
    // are inclusive, and an open end is bound as the smallest or largest 64-bit number so that the
    // two marks always have values.
    parts << QStringLiteral("(CASE WHEN i.captured <> 0 THEN i.captured ELSE i.modified END) BETWEEN ? AND ?");
    values << QVariant::fromValue<qlonglong>(start.isValid() ? start.toMSecsSinceEpoch() : INT64_MIN)
           << QVariant::fromValue<qlonglong>(end.isValid() ? end.toMSecsSinceEpoch() : INT64_MAX);
  }
  for (const QString& keyword : params.keywords()) {
    if (blank(keyword)) continue;
    // Each keyword gets an EXISTS of its own, because a photo's keywords lie in separate rows.
    // Asking for "sea" and "boat" in one look-up would need a single row equal to both.
    parts << QStringLiteral("EXISTS (SELECT 1 FROM keywords k WHERE k.item = i.id AND k.keyword LIKE ? ESCAPE '\\')");
    values << likePattern(keyword, Params::kTextEquals);
  }
  if (!blank(params.author())) {
    parts << QStringLiteral("EXISTS (SELECT 1 FROM creators c WHERE c.item = i.id AND c.creator LIKE ? ESCAPE '\\')");
    values << likePattern(params.author(), Params::kTextEquals);
  }
}

void fileTypeCondition(int32_t fileType, QStringList& parts, QVariantList& values) {
  if (fileType == Params::kFileTypeNone) return;
  if (fileType == Params::kFileTypeRaw) {
    // Camera raw is decided by the photo's stored flag, not by a list of suffixes. DNG files are
    // then taken out by name, as they have a file type of their own.
    parts << QStringLiteral("EXISTS (SELECT 1 FROM photos p WHERE p.item = i.id AND p.raw = 1) AND "
                            "NOT (i.name LIKE ? ESCAPE '\\')");
    values << likePattern(QStringLiteral(".dng"), Params::kTextEndsWith);
    return;
  }
  const QStringList suffixes = suffixesOf(fileType);
  if (suffixes.isEmpty()) {
    parts << QStringLiteral("0");  // a code no file has
    return;
  }
  QStringList any;
  for (const QString& suffix : suffixes) {
    any << QStringLiteral("i.name LIKE ? ESCAPE '\\'");
    values << likePattern(QLatin1Char('.') + suffix, Params::kTextEndsWith);
  }
  // For TIFF this gives the photo type AND (name LIKE '%.tif' OR name LIKE '%.tiff'). The inner
  // parentheses keep the OR from escaping the type test, and the dot in the pattern keeps a name
  // such as "motif" from matching.
  parts << QStringLiteral("i.type = %1 AND (%2)").arg(kExploreItemTypePhoto).arg(any.join(QStringLiteral(" OR ")));
}

// Appends the condition of one node, without its chain, to what the caller already has. The values
// go straight into the shared list, so text and values must be appended in the same order across
// all nodes.
void paramsCondition(const Params& params, SqlCondition& condition) {
  QStringList parts;
  QVariantList& values = condition.values;
  if (!params.parents().isEmpty()) {
    QStringList scopes;
    for (const ZRExploreKey& parent : params.parents()) {
      const QString key = parent.show();
      // A parent scopes in one of three ways: a folder with everything below it by path, a
      // folder's direct items by parent key, or a container's items through its stored child keys.
      // Several parents are joined with OR, so an item needs to be in just one.
      if (isPathKey(key) && params.recursive()) {
        scopes << belowCondition(QStringLiteral("i.path"), key, values);
      } else if (isPathKey(key)) {
        scopes << QStringLiteral("i.parent_key = ?");
        values << key;
      } else {
        scopes << QStringLiteral("i.key IN (SELECT child_key FROM children WHERE owner_key = ?)");
        values << key;
      }
    }
    parts << QStringLiteral("(%1)").arg(scopes.join(QStringLiteral(" OR ")));
  }
  if (params.album().isValid()) {
    parts << QStringLiteral("i.key IN (SELECT child_key FROM children WHERE owner_key = ?)");
    values << params.album().show();
  }
  if (params.favorite()) parts << insideRoots("i", "favorite_root");
  if (params.searchWatchedContent()) parts << insideRoots("i", "watched_root");
  if (params.exists()) parts << QStringLiteral("i.exists_flag = 1");
  if (params.itemType() != kExploreItemTypeUnknown) {
    parts << QStringLiteral("i.type = ?");
    values << params.itemType();
  }
  // Some metadata conditions count a missing value as 0 and would also hold for items that are not
  // photos, so such criteria restrict the search to photos.
  if (params.hasMetadataCriteria()) parts << QStringLiteral("i.type = %1").arg(kExploreItemTypePhoto);
  if (!blank(params.text())) {
    parts << QStringLiteral("(i.name LIKE ? ESCAPE '\\' OR i.search_text LIKE ? ESCAPE '\\' OR "
                            "i.meta_text LIKE ? ESCAPE '\\')");
    // One pattern is bound three times, once for each column the text is looked for in.
    const QString pattern = likeContains(params.text());
    values << pattern << pattern << pattern;
  }
  if (!blank(params.fileName()))
    likeOn(QStringLiteral("i.name"), likePattern(params.fileName(), params.fileNameCompareType()), parts,
           values);
  if (!blank(params.filePath()))
    likeOn(QStringLiteral("i.path"), likePattern(params.filePath(), params.filePathCompareType()), parts,
           values);
  fileTypeCondition(params.fileType(), parts, values);
  metadataCondition(params, parts, values);
  // A node without criteria becomes "1" and matches every item, which also keeps the SQL valid
  // where an empty pair of parentheses would not be.
  condition.sql += parts.isEmpty() ? QStringLiteral("1") : QStringLiteral("(%1)").arg(parts.join(QStringLiteral(" AND ")));
}

// Case-insensitive for ASCII letters only, as SQLite's LIKE.
QChar asciiLower(QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z') ? QChar(c.unicode() + 32) : c; }

// Does no length check: the caller must make sure that start plus the needle's length stays within
// the haystack.
bool sameAt(const QString& haystack, int start, const QString& needle) {
  for (int i = 0; i < needle.size(); ++i)
    if (asciiLower(haystack.at(start + i)) != asciiLower(needle.at(i))) return false;
  return true;
}

// In-memory counterpart of likePattern. The length test comes first in each case, so sameAt is not
// given a negative start or one that runs past the end; an empty needle is contained in every
// text.
bool textMatches(const QString& haystack, const QString& needle, int32_t compareType) {
  const int n = needle.size(), h = haystack.size();
  switch (compareType) {
    case Params::kTextEquals: return n == h && sameAt(haystack, 0, needle);
    case Params::kTextBeginsWith: return n <= h && sameAt(haystack, 0, needle);
    case Params::kTextEndsWith: return n <= h && sameAt(haystack, h - n, needle);
    default:
      for (int start = 0; start + n <= h; ++start)
        if (sameAt(haystack, start, needle)) return true;
      return false;
  }
}

// Criteria an entry does not carry.
bool needsDatabase(const Params& params) {
  // Containers need the children table, while folders can be tested from an entry's path and
  // parent. Blank keywords are passed over here because the SQL ignores them too.
  for (const ZRExploreKey& parent : params.parents())
    if (!isPathKey(parent.show())) return true;
  for (const QString& keyword : params.keywords())
    if (!blank(keyword)) return true;
  return params.favorite() || params.searchWatchedContent() || params.exists() || params.album().isValid() ||
         !params.userFlags().isEmpty() || !blank(params.author()) || !blank(params.description()) ||
         !blank(params.camera()) || !blank(params.lens()) || !blank(params.focalLength()) ||
         !blank(params.aperture()) || !blank(params.shutterSpeed()) || !blank(params.iso()) || params.width() > 0 ||
         params.height() > 0 || params.orientation() != Params::kOrientationNone ||
         params.fileType() == Params::kFileTypeRaw;
}

// Tests one node the way paramsCondition does, leaving at the first criterion that fails. A return
// of 0 with `match` false means that the entry does not match; an error means that the question
// cannot be answered from an entry.
int32_t paramsMatch(const Params& params, const ZRExploreResultView::Entry& entry, bool& match) {
  match = false;
  if (needsDatabase(params)) return kZRNotSupportedErr;
  if (!params.parents().isEmpty()) {
    bool inScope = false;
    for (const ZRExploreKey& parent : params.parents()) {
      const QString key = parent.show();
      if (params.recursive()) {
        QString low, high;
        belowRange(key, low, high);
        // Both bounds are exclusive.
        inScope = inScope || (entry.path > low && entry.path < high);
      } else {
        inScope = inScope || entry.parent.show() == key;
      }
    }
    if (!inScope) return 0;
  }
  if (params.itemType() != kExploreItemTypeUnknown && entry.type != params.itemType()) return 0;
  if (params.hasMetadataCriteria() && entry.type != kExploreItemTypePhoto) return 0;
  if (!blank(params.text())) {
    const QString text = params.text();
    if (!textMatches(entry.name, text, Params::kTextContains) &&
        !textMatches(entry.searchText, text, Params::kTextContains) &&
        !textMatches(entry.metaText, text, Params::kTextContains))
      return 0;
  }
  if (!blank(params.fileName()) && !textMatches(entry.name, params.fileName(), params.fileNameCompareType()))
    return 0;
  if (!blank(params.filePath()) && !textMatches(entry.path, params.filePath(), params.filePathCompareType()))
    return 0;
  if (params.fileType() != Params::kFileTypeNone) {
    if (entry.type != kExploreItemTypePhoto) return 0;
    bool typed = false;
    for (const QString& suffix : suffixesOf(params.fileType()))
      typed = typed || textMatches(entry.name, QLatin1Char('.') + suffix, Params::kTextEndsWith);
    if (!typed) return 0;
  }
  if (params.ratingInUse()) {
    const int32_t compare = params.ratingCompareType();
    const bool ok = compare == Params::kRatingAtMost    ? entry.rating <= params.rating()
                    : compare == Params::kRatingAtLeast ? entry.rating >= params.rating()
                                                        : entry.rating == params.rating();
    if (!ok) return 0;
  }
  if (!params.labels().isEmpty()) {
    bool any = false;
    const QString label = entry.label.trimmed();
    for (const QString& wanted : params.labels()) {
      const QString name = wanted.trimmed();
      if (name.compare(QLatin1String("None"), Qt::CaseInsensitive) == 0) any = any || label.isEmpty();
      else if (!name.isEmpty()) any = any || textMatches(label, name, Params::kTextEquals);
    }
    if (!any) return 0;
  }
  QDateTime start, end;
  if (params.effectiveDateRange(start, end)) {
    // Same fallback as in the SQL: the modification date stands in when there is no capture date,
    // and both ends of the range are inclusive.
    const int64_t when = entry.captured != 0 ? entry.captured : entry.modified;
    if ((start.isValid() && when < start.toMSecsSinceEpoch()) || (end.isValid() && when > end.toMSecsSinceEpoch()))
      return 0;
  }
  match = true;
  return 0;
}

}  // namespace

QString likeContains(const QString& text) { return likePattern(text, Params::kTextContains); }

// Builds a pattern that matches the text literally. Searching for "50%_a" anywhere gives
// "%50\%\_a%": the outer signs are wildcards, the escaped ones are ordinary characters. A compare
// type other than contains, begins or ends gets no wildcard and so means equality.
QString likePattern(const QString& text, int32_t compareType) {
  QString pattern;
  pattern.reserve(text.size() + 2);
  if (compareType == Params::kTextContains || compareType == Params::kTextEndsWith) pattern += QLatin1Char('%');
  for (const QChar c : text) {
    if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_')) pattern += QLatin1Char('\\');
    pattern += c;
  }
  if (compareType == Params::kTextContains || compareType == Params::kTextBeginsWith) pattern += QLatin1Char('%');
  return pattern;
}

// The rest of the chain is nested inside this node's parentheses, so it groups from the right: A
// any, B all, C becomes (A OR (B AND (C))). Text and values are appended, never cleared, which
// lets a caller bind values of its own beforehand. An operation on a node without a right
// neighbour has no effect.
void buildCondition(const ZRExploreSearchNode& node, SqlCondition& condition) {
  condition.sql += QLatin1Char('(');
  paramsCondition(node.params(), condition);
  const ZRExploreSearchNode* right = node.rightNode();
  if (right && node.operation() != ZRExploreSearchNode::kOperationNone) {
    condition.sql += node.operation() == ZRExploreSearchNode::kOperationAny ? QStringLiteral(" OR ")
                                                                            : QStringLiteral(" AND ");
    buildCondition(*right, condition);
  }
  condition.sql += QLatin1Char(')');
}

QString metadataSearchText(const ZRExploreMetadataProperties& properties) {
  // Taken before the first read and held to the end, so that the texts come from one state of the
  // properties.
  ZRExploreMetadataLocker lock(&properties);
  QStringList texts = properties.keywords();
  texts << properties.artists();
  for (const QString& text : {properties.title(), properties.description(), properties.make(), properties.model(),
                              properties.lens()})
    if (!text.isEmpty()) texts << text;
  // The line break keeps neighbouring texts apart: "sea" followed by "son" is not found by a
  // search for "season".
  return texts.join(QLatin1Char('\n'));
}

// Appends to the view without clearing it. If a step fails, the loop ends and the failure is
// returned, while the entries read up to then stay in the view.
int32_t runSearch(ExploreSql& sql, const ZRExploreSearchNode& node, ZRExploreResultView& view) {
  SqlCondition condition;
  buildCondition(node, condition);
  int32_t result = 0;
  // In name order: a listing sorted by name then needs no sort of its own.
  ZRQtSqliteStatement* statement = sql.rawStatement(
      kEntrySelect + condition.sql + QStringLiteral(" ORDER BY i.name_key"), condition.values, result);
  if (!statement) return result;
  while (statement->step(result)) {
    ZRExploreResultView::Entry entry;
    entry.key = ZRExploreKey(statement->text(0));
    entry.type = statement->int32(1);
    entry.parent = ZRExploreKey(statement->text(2));
    // Only items whose key is a path get one here; for the others the entry's path stays empty.
    if (isPathKey(entry.key.show())) entry.path = entry.key.show();
    entry.name = statement->text(3);
    entry.nameKey = statement->text(4);
    entry.modified = statement->int64(5);
    entry.searchText = statement->text(6);
    entry.size = statement->int64(7);
    entry.captured = statement->int64(8);
    entry.rating = statement->int32(9);
    entry.label = statement->text(10);
    entry.metaText = statement->text(11);
    entry.previewType = statement->int32(12);
    view.append(std::move(entry));
  }
  // No read snapshot is held between calls.
  statement->reset();
  return result;
}

int32_t itemMatches(ExploreSql& sql, const ZRExploreSearchNode& node, int64_t itemId, bool& match) {
  match = false;
  SqlCondition condition;
  // The item's id is bound first because its mark stands before the condition's marks in the
  // statement below.
  condition.values << QVariant::fromValue<qlonglong>(itemId);
  buildCondition(node, condition);
  int32_t result = 0;
  ExploreStatement* query = sql.statement(QStringLiteral("SELECT 1 FROM items i WHERE i.id = ? AND ") + condition.sql, result);
  if (!query) return result;
  StatementDone done(query);
  result = sql.run(*query, condition.values);
  // The id allows one row at most, so the presence of a row is the answer.
  if (result == 0) match = query->next();
  return result;
}

// Follows the same right-hand grouping as buildCondition: this node is tested first, and the rest
// of the chain is evaluated as one unit.
int32_t matches(const ZRExploreSearchNode& node, const ZRExploreResultView::Entry& entry, bool& match) {
  int32_t result = paramsMatch(node.params(), entry, match);
  if (result != 0) return result;
  const ZRExploreSearchNode* right = node.rightNode();
  if (!right || node.operation() == ZRExploreSearchNode::kOperationNone) return 0;
  const bool any = node.operation() == ZRExploreSearchNode::kOperationAny;
  // True in the two cases where the rest cannot change the answer: a match followed by "any", or a
  // miss followed by "all".
  if (match == any) {
    // Decided, but the rest of the chain must still be one a view can test, so the answer
    // never depends on the order of the entries.
    bool ignored = false;
    // An empty entry will do, because whether a node can be tested depends on its criteria and not
    // on the entry. The outcome for it is thrown away.
    ZRExploreResultView::Entry none;
    const int32_t testable = matches(*right, none, ignored);
    return testable == kZRNotSupportedErr ? testable : 0;
  }
  // Here the rest alone decides, since a miss OR x and a match AND x both equal x, so `match` may
  // simply be overwritten.
  return matches(*right, entry, match);
}

}  // namespace explore
