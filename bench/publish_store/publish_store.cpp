// The publish store against SQLite on the same work: 10,000 photo records, written in
// batches of 100 and read back in full by one prefix scan, beside SQLite writing the same
// records in one transaction and reading them with one query. Timed twice: with the
// records made, encoded, decoded and loaded on both sides, and on the finished bytes
// alone (the engines).
#include "BenchHelp.h"
#include "BenchOwnHome.h"
#include "YSBinaryJson.h"
#include "YSDatabase.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <leveldb/db.h>
#include <leveldb/iterator.h>
#include <leveldb/write_batch.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <cstdio>
#include <vector>

namespace {

// Must stay a multiple of kBatch: the batch loops run to first + kBatch without checking against
// kPhotos, so a part-filled last batch would index past the end of the blobs.
constexpr int kPhotos = 10000;
constexpr int kBatch = 100;

double seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Builds record i from i alone, with a fixed base time instead of the current one, so each run and
// both engines get the same content. Record 9999 has rating 3, Camera 3, folder /photos/2024/99
// and owner fold-0.
void fill(YSPhoto& photo, int i) {
  const QDateTime when = QDateTime::fromSecsSinceEpoch(1600000000 + i, Qt::UTC);
  photo.mGlobalId = QString::number(i);
  // Takes mGlobalId as input, so that field has to be set first.
  photo.mId = YSPhoto::makeID(QStringLiteral("catalogue"), photo.mGlobalId);
  photo.mExploreGlobalId = QStringLiteral("explore-%1").arg(i);
  photo.mCameraModelName = QStringLiteral("Camera %1").arg(i % 7);
  photo.setRating(i % 6, when);
  photo.setFlag(QStringLiteral("PICK"), when);
  photo.setWidth(6000, when);
  photo.setHeight(4000, when);
  photo.setFile(QStringLiteral("IMG_%1.JPG").arg(i), when);
  photo.setFolder(QStringLiteral("/photos/2024/%1").arg(i / 100), when);
  photo.setCaptureTime(when, when);
  photo.setGDFileId(QStringLiteral("file-%1").arg(i), when);
  photo.addOwners({QStringLiteral("albm-1"), QStringLiteral("fold-%1").arg(i % 3)});
}

// Returns the seconds spent, or -1 if opening, a commit or the final count fails; main relies on
// that negative value.
double runStore(const QString& folder) {
  YSDatabase* store = new YSDatabase();
  store->setPath(folder + QStringLiteral("/Fotrel.db"));
  int version = 0;
  if (store->open(QStringLiteral("bench"), version) != 0) return -1;
  // Started after the open, so creating the database is not timed.
  const auto start = std::chrono::steady_clock::now();
  for (int first = 0; first < kPhotos; first += kBatch) {
    leveldb::WriteBatch batch;
    for (int i = first; i < first + kBatch; ++i) {
      YSPhoto photo;
      fill(photo, i);
      store->addPhoto(&batch, photo);
    }
    if (store->commit(&batch) != 0) return -1;
  }
  int read = 0;
  store->iterateAllPhotos([&read](YSPhoto* photo) {
    // Counts a record only if the width that fill() set comes back, so a record that loads without
    // its fields makes the run fail.
    read += photo->number(YSPhoto::kWidth) == 6000 ? 1 : 0;
    return true;
  });
  // Read before the Release, which keeps teardown out of the time.
  const double elapsed = seconds(start);
  store->Release();
  return read == kPhotos ? elapsed : -1;
}

// The raw engine with the store's options, on the finished bytes.
double runLeveldbBytes(const QString& folder, const std::vector<QByteArray>& blobs) {
  leveldb::Options options;
  options.create_if_missing = true;
  leveldb::DB* db = nullptr;
  if (!leveldb::DB::Open(options, (folder + QStringLiteral("/raw.db")).toStdString(), &db).ok()) return -1;
  const auto start = std::chrono::steady_clock::now();
  for (int first = 0; first < kPhotos; first += kBatch) {
    leveldb::WriteBatch batch;
    for (int i = first; i < first + kBatch; ++i) {
      // The numbers are not padded, so keys sort as text: photo.id.10 comes before photo.id.2. The
      // scan only counts and adds up sizes, so the order does not matter.
      const std::string key = "photo.id." + std::to_string(i);
      batch.Put(key, leveldb::Slice(blobs[static_cast<size_t>(i)].constData(), static_cast<size_t>(blobs[static_cast<size_t>(i)].size())));
    }
    // Default write options do not wait for the disk to sync after each batch.
    if (!db->Write(leveldb::WriteOptions(), &batch).ok()) return -1;
  }
  int read = 0;
  size_t bytes = 0;
  std::unique_ptr<leveldb::Iterator> it(db->NewIterator(leveldb::ReadOptions()));
  // Seek lands on the first key at or after the prefix; the loop ends at the first key without it,
  // or at the end of the data.
  for (it->Seek("photo.id"); it->Valid() && it->key().starts_with("photo.id"); it->Next()) {
    bytes += it->value().size();
    ++read;
  }
  // LevelDB requires its iterators to be gone before the database is deleted, so this cannot be
  // left to the end of the function.
  it.reset();
  const double elapsed = seconds(start);
  delete db;
  return read == kPhotos && bytes > 0 ? elapsed : -1;
}

// With records set, each record is made and encoded on the way in and decoded and loaded on the
// way out, and blobs goes unused. Otherwise only the finished bytes pass through. Returns seconds,
// or -1 on failure.
double runSqlite(const QString& folder, const std::vector<QByteArray>& blobs, bool records) {
  sqlite3* db = nullptr;
  if (sqlite3_open((folder + QStringLiteral("/photos.sqlite")).toUtf8().constData(), &db) != SQLITE_OK) return -1;
  sqlite3_exec(db, "CREATE TABLE photo (key TEXT PRIMARY KEY, value BLOB)", nullptr, nullptr, nullptr);
  const auto start = std::chrono::steady_clock::now();
  // Without an explicit transaction SQLite would commit after every single insert.
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO photo VALUES (?, ?)", -1, &insert, nullptr);
  for (int i = 0; i < kPhotos; ++i) {
    QByteArray made;
    if (records) {
      // The same work as the store's side: the record is made and encoded here.
      YSPhoto photo;
      fill(photo, i);
      QJsonObject json;
      photo.save(json);
      made = YSBinaryJson::encode(json);
    }
    // Binds to one of the two arrays without copying; made is declared outside the if so that it
    // lives long enough.
    const QByteArray& blob = records ? made : blobs[static_cast<size_t>(i)];
    const QByteArray key = "photo.id." + QByteArray::number(i);
    // SQLITE_TRANSIENT makes SQLite take its own copy, as key and made are destroyed at the end of
    // each pass while the statement keeps its bindings.
    sqlite3_bind_text(insert, 1, key.constData(), key.size(), SQLITE_TRANSIENT);
    sqlite3_bind_blob(insert, 2, blob.constData(), blob.size(), SQLITE_TRANSIENT);
    sqlite3_step(insert);
    // A stepped statement must be reset before new values can be bound to it.
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_stmt* select = nullptr;
  // The upper bound is the prefix with its last letter raised by one, so the range holds exactly
  // the keys that start with photo.id, the same set as the LevelDB prefix scan.
  sqlite3_prepare_v2(db, "SELECT key, value FROM photo WHERE key >= 'photo.id' AND key < 'photo.ie' ORDER BY key", -1, &select,
                     nullptr);
  int read = 0;
  size_t bytes = 0;
  while (sqlite3_step(select) == SQLITE_ROW) {
    const int size = sqlite3_column_bytes(select, 1);
    bytes += static_cast<size_t>(size);
    if (records) {
      QJsonObject json;
      // Copies the column, because SQLite's pointer is valid only until the next step.
      const QByteArray blob(static_cast<const char*>(sqlite3_column_blob(select, 1)), size);
      // A record that fails to decode is left out of the count, which turns the result into -1.
      if (!YSBinaryJson::decode(blob, json)) continue;
      YSPhoto photo;
      photo.load(json);
      if (photo.number(YSPhoto::kWidth) != 6000) continue;
    }
    ++read;
  }
  sqlite3_finalize(select);
  const double elapsed = seconds(start);
  sqlite3_close(db);
  return read == kPhotos && bytes > 0 ? elapsed : -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (bench::AnswerHelp(argc, argv,
                        "Usage: publish_store\n"
                        "Writes 10,000 photo records to the publish store in batches of 100 and reads them\n"
                        "back by one prefix scan, beside SQLite storing and reading the same record bytes in\n"
                        "one transaction and one query; medians of 5, with and without making the records.\n"))
    return 0;
  // Whatever the code under test keeps in the user's folders stays in the bench's own.
  const bench::OwnHome home;
  // Encoded once, ahead of all timing, for the two runs that measure the engines alone.
  std::vector<QByteArray> blobs;
  for (int i = 0; i < kPhotos; ++i) {
    YSPhoto photo;
    fill(photo, i);
    QJsonObject json;
    photo.save(json);
    blobs.push_back(YSBinaryJson::encode(json));
  }
  std::vector<double> store, sqliteRecords, raw, sqliteBytes;
  for (int run = 0; run < 5; ++run) {
    // New folders on each run, so every engine starts empty and no run reads another's data.
    QTemporaryDir a, b, c, d;
    store.push_back(runStore(a.path()));
    sqliteRecords.push_back(runSqlite(b.path(), blobs, true));
    raw.push_back(runLeveldbBytes(c.path(), blobs));
    sqliteBytes.push_back(runSqlite(d.path(), blobs, false));
  }
  // Sorting puts the median of the five at index 2 and any -1 at index 0. With -1, 0.08, 0.09,
  // 0.10 and 0.11, the printed median is 90.0 ms.
  for (auto* list : {&store, &sqliteRecords, &raw, &sqliteBytes}) std::sort(list->begin(), list->end());
  std::printf("records made, stored, read back and loaded (medians of 5):\n");
  std::printf("  publish store (batches of %d, one prefix scan): %.1f ms\n", kBatch, store[2] * 1000.0);
  std::printf("  sqlite3 (one transaction, one query):           %.1f ms\n", sqliteRecords[2] * 1000.0);
  std::printf("the same finished bytes only:\n");
  std::printf("  leveldb (batches of %d, one prefix scan):        %.1f ms\n", kBatch, raw[2] * 1000.0);
  std::printf("  sqlite3 (one transaction, one query):           %.1f ms\n", sqliteBytes[2] * 1000.0);
  // After sorting, the first entry is negative if any run of that kind failed, so one look per
  // list decides the exit status.
  return store[0] < 0 || sqliteRecords[0] < 0 || raw[0] < 0 || sqliteBytes[0] < 0 ? 1 : 0;
}
