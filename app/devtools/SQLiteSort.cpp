/*
 * Joins the collected sort columns into one clause in the order they were added; without entries
 * the text is still " ORDER BY ", which no statement can end with.
 */
#include "SQLiteSort.h"

#include <QStringList>

void SQLiteSort::addSort(const QString& column, bool ascending) { mEntries.append(SortEntry{column, ascending}); }

QString SQLiteSort::makeSql() const {
  QStringList parts;
  for (const SortEntry& entry : mEntries)
    parts << QStringLiteral("%1 %2").arg(entry.column, entry.ascending ? QStringLiteral("ASC") : QStringLiteral("DESC"));
  return QStringLiteral(" ORDER BY ") + parts.join(QStringLiteral(", "));
}
