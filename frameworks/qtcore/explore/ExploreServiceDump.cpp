// The developers' text dump of the catalogue database: for each table its definition and
// its rows, read on this thread's reader connection (one consistent snapshot), written to
// the chosen file through the safe replacement so a failed dump leaves the file as it was.
#include "ExploreServiceImpl.h"

#include <ZRCore/CBaseSafeFileReplace.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace explore {

namespace {

// One value on one line: text with its tabs, line breaks and backslashes escaped, blobs
// in hex, NULL as \N.
QString dumpValue(const QVariant& value) {
  if (value.isNull()) return QStringLiteral("\\N");
  if (value.type() == QVariant::ByteArray) return QStringLiteral("x'") + QString::fromLatin1(value.toByteArray().toHex()) + QLatin1Char('\'');
  QString text = value.toString();
  text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
  text.replace(QLatin1Char('\t'), QLatin1String("\\t"));
  text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
  text.replace(QLatin1Char('\r'), QLatin1String("\\r"));
  return text;
}

QString quotedName(const QString& name) {
  QString quoted = name;
  quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

}  // namespace

int32_t ExploreServiceImpl::dumpDatabase(const ZRQtPath& file) {
  if (file.isEmpty()) return kZRBadArgumentErr;
  QByteArray dump;
  const int32_t result = read([&dump](ExploreSql& sql) -> int32_t {
    QSqlQuery tables(sql.database());
    if (!tables.exec(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' ORDER BY name")))
      return sql.failure(tables.lastError(), "dump tables");
    QList<QPair<QString, QString>> list;
    while (tables.next()) list.append({tables.value(0).toString(), tables.value(1).toString()});
    tables.finish();
    for (const auto& table : list) {
      dump += "-- " + table.first.toUtf8() + "\n" + table.second.toUtf8() + ";\n";
      QSqlQuery rows(sql.database());
      // The name is one the database itself lists, quoted as an identifier.
      if (!rows.exec(QStringLiteral("SELECT * FROM ") + quotedName(table.first)))
        return sql.failure(rows.lastError(), "dump rows");
      const QSqlRecord header = rows.record();
      QStringList names;
      for (int i = 0; i < header.count(); ++i) names << header.fieldName(i);
      dump += names.join(QLatin1Char('\t')).toUtf8() + "\n";
      while (rows.next()) {
        QStringList values;
        for (int i = 0; i < header.count(); ++i) values << dumpValue(rows.value(i));
        dump += values.join(QLatin1Char('\t')).toUtf8() + "\n";
      }
      rows.finish();
      dump += "\n";
    }
    return 0;
  });
  if (result != 0) return result;
  const QByteArray path = file.text().toUtf8();
  return CBaseSafeFileReplace::ReplaceContents(path.constData(), dump.constData(), static_cast<size_t>(dump.size()));
}

}  // namespace explore
