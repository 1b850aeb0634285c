// What the catalogue's database file holds, as the sqlite3 program reads it (read only,
// beside the running program): a photo's guid, marks, keywords, camera, pixel size and file
// size, and which photos a folder holds. A check of the program against a reader of its own.
#pragma once

#include <ZRQtExplore/ZRExploreService.h>

#include <QProcess>
#include <QString>
#include <QStringList>

namespace wintest {

// The catalogue's database file of the running program.
inline QString catalogueDatabaseFile() {
  ZRExploreService* service = ZRExploreService::sharedInstance();
  return service != nullptr ? service->databaseFolder() + QLatin1Char('/') + ZRExploreService::kDatabaseFileName : QString();
}

// A text as an SQL literal.
inline QString sqlText(const QString& text) {
  QString quoted = text;
  quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
  return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// The rows sqlite3 prints for the statement, each row's columns joined by "|";
// {"<sqlite3 failed>"} when it does not run.
inline QStringList sqliteRows(const QString& database, const QString& statement) {
  QProcess sqlite;
  sqlite.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), database, statement});
  if (!sqlite.waitForFinished(30000) || sqlite.exitCode() != 0) return {QStringLiteral("<sqlite3 failed>")};
  return QString::fromUtf8(sqlite.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// One photo as the file holds it; `found` false when no item has the path.
struct CataloguedPhoto {
  bool found = false;
  QString guid;
  int rating = 0;
  QString label;
  QString keywords;  // in order, joined by ","
  QString make;
  int width = 0;
  qint64 fileSize = 0;
  QString title;
  QString describe() const {
    return found ? QStringLiteral("%1 rating %2 label '%3' keywords '%4' title '%5' make '%6' width %7 size %8")
                       .arg(guid)
                       .arg(rating)
                       .arg(label, keywords, title, make)
                       .arg(width)
                       .arg(fileSize)
                 : QStringLiteral("<not catalogued>");
  }
};

inline CataloguedPhoto cataloguedPhoto(const QString& path, QString database = QString()) {
  if (database.isEmpty()) database = catalogueDatabaseFile();
  const QStringList rows = sqliteRows(
      database,
      QStringLiteral("SELECT i.guid, COALESCE(m.rating, 0), COALESCE(m.label, ''), COALESCE((SELECT group_concat(keyword, "
                     "',') FROM (SELECT keyword FROM keywords k WHERE k.item = i.id ORDER BY position)), ''), "
                     "COALESCE(m.make, ''), COALESCE(m.width, 0), i.file_size, COALESCE(m.title, '') FROM items i LEFT JOIN "
                     "metadata m ON "
                     "m.item = i.id WHERE i.type = 2 AND i.path = %1;")
          .arg(sqlText(path)));
  CataloguedPhoto photo;
  if (rows.size() != 1) return photo;
  const QStringList columns = rows.first().split(QLatin1Char('|'));
  if (columns.size() != 8) return photo;
  photo.found = true;
  photo.guid = columns[0];
  photo.rating = columns[1].toInt();
  photo.label = columns[2];
  photo.keywords = columns[3];
  photo.make = columns[4];
  photo.width = columns[5].toInt();
  photo.fileSize = columns[6].toLongLong();
  photo.title = columns[7];
  return photo;
}

}  // namespace wintest
