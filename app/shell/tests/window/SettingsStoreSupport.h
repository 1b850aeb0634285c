// The settings service's store as a test reads and changes it outside the program: its
// database files, the records they hold, and the archives inside a record (base64 property
// lists, each checked by the SHA-256 the record keeps before it).
#pragma once

#include <ZRCore/CBaseProductConstants.h>
#include <ZRQtBase/ZRQtPathUtils.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <functional>

namespace settingsstore {

// The store's folder, in the user's data folder.
inline QString folder() {
  return ZRQtPathUtils::getUserAppDataPathForProduct(kZRProductKestinPhotoTessary).text() + QStringLiteral("/NDService");
}

// Runs `use` on each database file of the store, opened read-only unless `write`; the
// connection is closed and removed afterwards.
inline void withEachStore(bool write, const std::function<void(QSqlDatabase&)>& use) {
  for (const QFileInfo& store : QDir(folder()).entryInfoList(QDir::Files)) {
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("settings-store"));
      db.setDatabaseName(store.filePath());
      if (!write) db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
      if (db.open()) {
        use(db);
        db.close();
      }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("settings-store"));
  }
}

// Rewrites the store's records: `change` gets each record's text and answers whether it
// changed it. The count of records written again.
inline int rewriteStoredRecords(const std::function<bool(QString&)>& change) {
  int written = 0;
  withEachStore(true, [&](QSqlDatabase& db) {
    QSqlQuery rows(db);
    QList<QStringList> updates;
    if (rows.exec(QStringLiteral("SELECT guid, type, record FROM settings"))) {
      while (rows.next()) {
        QString record = QString::fromUtf8(rows.value(2).toByteArray());
        if (change(record)) updates.append({rows.value(0).toString(), rows.value(1).toString(), record});
      }
    }
    for (const QStringList& update : updates) {
      QSqlQuery write(db);
      write.prepare(QStringLiteral("UPDATE settings SET record = ? WHERE guid = ? AND type = ?"));
      write.addBindValue(update[2].toUtf8());
      write.addBindValue(update[0]);
      write.addBindValue(update[1]);
      if (write.exec()) ++written;
    }
  });
  return written;
}

// The text (a record, or a sidecar's) with each archive it holds given to `change` as its
// decoded text; an archive changed is encoded again and the checksum before it made anew.
// The count of archives changed.
inline int rewriteArchives(QString& text, const std::function<bool(QString&)>& change) {
  const QRegularExpression data(QStringLiteral("<data>([^<]*)</data>"));
  const QRegularExpression checksum(QStringLiteral("(<key>checksum</key>\\s*<string>)([0-9a-f]{64})(</string>)"));
  QString out;
  int from = 0;
  int changed = 0;
  for (QRegularExpressionMatchIterator it = data.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    QByteArray archive = QByteArray::fromBase64(match.captured(1).toLatin1());
    QString decoded = QString::fromUtf8(archive);
    QString head = text.mid(from, match.capturedStart(1) - from);
    if (change(decoded)) {
      archive = decoded.toUtf8();
      ++changed;
      QRegularExpressionMatch last;
      for (QRegularExpressionMatchIterator c = checksum.globalMatch(head); c.hasNext();) last = c.next();
      if (last.hasMatch())
        head.replace(last.capturedStart(2), last.capturedLength(2),
                     QString::fromLatin1(QCryptographicHash::hash(archive, QCryptographicHash::Sha256).toHex()));
    }
    out += head + QString::fromLatin1(archive.toBase64());
    from = match.capturedEnd(1);
  }
  out += text.mid(from);
  text = out;
  return changed;
}

}  // namespace settingsstore
