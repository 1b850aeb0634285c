#include "ExploreSearch.h"

#include "ExploreItemStore.h"
#include "ExplorePaths.h"

#include <ZRCore/ZRErrors.h>

#include <QSqlQuery>

#include <sqlite3.h>
#include <QStringList>

namespace explore {

namespace {

const QString kEntrySelect = QStringLiteral(
    "SELECT i.key, i.type, i.parent_key, i.name, i.name_key, i.modified, i.search_text, i.file_size, i.captured, "
    "i.rating, i.label FROM items i WHERE ");

void paramsCondition(const ZRExploreSearchParams& params, SqlCondition& condition) {
  QStringList parts;
  if (!params.parents().isEmpty()) {
    QStringList scopes;
    for (const ZRExploreKey& parent : params.parents()) {
      const QString key = parent.show();
      if (isPathKey(key) && params.recursive()) {
        QString low, high;
        belowRange(key, low, high);
        scopes << QStringLiteral("(i.path > ? AND i.path < ?)");
        condition.values << low << high;
      } else if (isPathKey(key)) {
        scopes << QStringLiteral("i.parent_key = ?");
        condition.values << key;
      } else {
        scopes << QStringLiteral("i.key IN (SELECT child_key FROM children WHERE owner_key = ?)");
        condition.values << key;
      }
    }
    parts << QStringLiteral("(%1)").arg(scopes.join(QStringLiteral(" OR ")));
  }
  if (params.favorite())
    parts << QStringLiteral(
        "EXISTS (SELECT 1 FROM items r WHERE r.favorite_root = 1 AND r.path <> '' AND "
        "(i.path = r.path OR r.path = '/' OR substr(i.path, 1, length(r.path) + 1) = r.path || '/'))");
  if (params.itemType() != kExploreItemTypeUnknown) {
    parts << QStringLiteral("i.type = ?");
    condition.values << params.itemType();
  }
  if (!params.text().isEmpty()) {
    parts << QStringLiteral(
        "(i.name LIKE ? ESCAPE '\\' OR i.search_text LIKE ? ESCAPE '\\')");
    const QString pattern = likeContains(params.text());
    condition.values << pattern << pattern;
  }
  condition.sql += parts.isEmpty() ? QStringLiteral("1") : QStringLiteral("(%1)").arg(parts.join(QStringLiteral(" AND ")));
}

// Case-insensitive for ASCII letters only, as SQLite's LIKE.
QChar asciiLower(QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z') ? QChar(c.unicode() + 32) : c; }

bool containsText(const QString& haystack, const QString& needle) {
  const int n = needle.size();
  for (int start = 0; start + n <= haystack.size(); ++start) {
    int i = 0;
    while (i < n && asciiLower(haystack.at(start + i)) == asciiLower(needle.at(i))) ++i;
    if (i == n) return true;
  }
  return false;
}

int32_t paramsMatch(const ZRExploreSearchParams& params, const ZRExploreResultView::Entry& entry, bool& match) {
  match = false;
  if (params.favorite()) return kZRNotSupportedErr;
  if (!params.parents().isEmpty()) {
    bool inScope = false;
    for (const ZRExploreKey& parent : params.parents()) {
      const QString key = parent.show();
      if (!isPathKey(key)) return kZRNotSupportedErr;
      if (params.recursive()) {
        QString low, high;
        belowRange(key, low, high);
        inScope = inScope || (entry.path > low && entry.path < high);
      } else {
        inScope = inScope || entry.parent.show() == key;
      }
    }
    if (!inScope) return 0;
  }
  if (params.itemType() != kExploreItemTypeUnknown && entry.type != params.itemType()) return 0;
  if (!params.text().isEmpty() && !containsText(entry.name, params.text()) &&
      !containsText(entry.searchText, params.text()))
    return 0;
  match = true;
  return 0;
}

}  // namespace

QString likeContains(const QString& text) {
  QString pattern;
  pattern.reserve(text.size() + 2);
  pattern += QLatin1Char('%');
  for (const QChar c : text) {
    if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_')) pattern += QLatin1Char('\\');
    pattern += c;
  }
  pattern += QLatin1Char('%');
  return pattern;
}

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

namespace {

QString textColumn(sqlite3_stmt* statement, int column) {
  const void* text = sqlite3_column_text16(statement, column);
  if (!text) return QString();
  return QString(static_cast<const QChar*>(text), sqlite3_column_bytes16(statement, column) / 2);
}

}  // namespace

int32_t runSearch(ExploreSql& sql, const ZRExploreSearchNode& node, ZRExploreResultView& view) {
  SqlCondition condition;
  buildCondition(node, condition);
  int32_t result = 0;
  // In name order: a listing sorted by name then needs no sort of its own.
  sqlite3_stmt* statement = sql.rawStatement(kEntrySelect + condition.sql + QStringLiteral(" ORDER BY i.name_key"),
                                             condition.values, result);
  if (!statement) return result;
  int step = SQLITE_ROW;
  while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
    ZRExploreResultView::Entry entry;
    entry.key = ZRExploreKey(textColumn(statement, 0));
    entry.type = sqlite3_column_int(statement, 1);
    entry.parent = ZRExploreKey(textColumn(statement, 2));
    if (isPathKey(entry.key.show())) entry.path = entry.key.show();
    entry.name = textColumn(statement, 3);
    entry.nameKey = textColumn(statement, 4);
    entry.modified = sqlite3_column_int64(statement, 5);
    entry.searchText = textColumn(statement, 6);
    entry.size = sqlite3_column_int64(statement, 7);
    entry.captured = sqlite3_column_int64(statement, 8);
    entry.rating = sqlite3_column_int(statement, 9);
    entry.label = textColumn(statement, 10);
    view.append(std::move(entry));
  }
  if (step != SQLITE_DONE) result = sql.rawFailure("search");
  // No read snapshot is held between calls.
  sqlite3_reset(statement);
  return result;
}

int32_t matches(const ZRExploreSearchNode& node, const ZRExploreResultView::Entry& entry, bool& match) {
  int32_t result = paramsMatch(node.params(), entry, match);
  if (result != 0) return result;
  const ZRExploreSearchNode* right = node.rightNode();
  if (!right || node.operation() == ZRExploreSearchNode::kOperationNone) return 0;
  const bool any = node.operation() == ZRExploreSearchNode::kOperationAny;
  if (match == any) return 0;  // decided: true OR ..., false AND ...
  return matches(*right, entry, match);
}

}  // namespace explore
