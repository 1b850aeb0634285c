#include "ImageCacheStore.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProgress.h>

#include <QDateTime>
#include <QDir>

#include <cerrno>
#include <unistd.h>

namespace imagecache {

namespace {

// Background writes waiting beyond this many are made at once by the caller instead: the
// queue holds pictures in memory.
constexpr int32_t kMaxPending = 64;
// Eviction frees this much below the maximum, so that it does not run on every write.
constexpr int64_t kEvictSlackDivisor = 10;
constexpr int32_t kWritesPerSum = 1024;

bool covers(int32_t width, int32_t height, const ZRSize& box) {
  // Fitting the box into the picture needs no enlargement when one side reaches it.
  return box.width <= 0 || box.height <= 0 || width >= box.width || height >= box.height;
}

}  // namespace

ImageCacheStore::ImageCacheStore(const ZRQtPath& folder, int64_t maxBytes)
    : mFolder(folder), mMaxBytes(maxBytes), mIndexThread(new ImageCacheThread()), mWriterThread(new ImageCacheThread()) {}

ImageCacheStore::~ImageCacheStore() {
  mWriterThread.reset();
  mIndexThread->call([this]() { mIndex.close(); });
  mIndexThread.reset();
}

int32_t ImageCacheStore::open(const ZRQtPath& databaseFile, const ZRQtPath& folder, int64_t maxBytes,
                              std::unique_ptr<ImageCacheStore>& out) {
  out.reset();
  int32_t result = makePrivateFolder(databaseFile.pathOnly());
  if (result != 0) {
    ZRLogUTF8("Image cache: the folder of the index %s cannot be used (%d).\n",
              databaseFile.text().left(300).toUtf8().constData(), result);
    return result;
  }
  std::unique_ptr<ImageCacheStore> store(new ImageCacheStore(folder, maxBytes));
  ImageCacheStore* raw = store.get();
  result = raw->mIndexThread->call([raw, &databaseFile]() { return raw->mIndex.open(databaseFile.text()); });
  if (result != 0) return result;
  out = std::move(store);
  return 0;
}

int64_t ImageCacheStore::stamp() {
  // Microseconds of the clock, never twice the same: the order of use decides eviction.
  const int64_t now = QDateTime::currentMSecsSinceEpoch() * 1000;
  int64_t last = mLastStamp.load();
  for (;;) {
    const int64_t next = now > last ? now : last + 1;
    if (mLastStamp.compare_exchange_weak(last, next)) return next;
  }
}

ZRQtPath ImageCacheStore::folder() const {
  std::shared_lock<std::shared_mutex> lock(mFolderLock);
  return mFolder;
}

void ImageCacheStore::removeFiles(const ZRQtPath& folder, const QStringList& files) {
  for (const QString& file : files) {
    const int32_t result = removeFile(folder, file);
    if (result != 0) ZRLogUTF8("Image cache: a picture file could not be removed (%d).\n", result);
  }
}

int32_t ImageCacheStore::write(const QString& path, const QList<ZRImageCachePicture>& pictures, const QString& variant,
                               bool inBackground) {
  if (pictures.isEmpty()) return 0;
  for (const ZRImageCachePicture& picture : pictures) {
    if (!picture.image || !isStorable(path, picture.kind, picture.level, ZRImageGetWidth(picture.image),
                                      ZRImageGetHeight(picture.image))) {
      ZR_LOG_EVENT(kZRBadArgumentErr);
      return kZRBadArgumentErr;
    }
  }
  if (inBackground && mPending.load() < kMaxPending) {
    ++mPending;
    QList<ZRImageCachePicture> held = pictures;
    for (ZRImageCachePicture& picture : held) ZRImageRetain(picture.image);
    mWriterThread->post([this, path, held, variant]() {
      writeNow(path, held, variant);
      for (const ZRImageCachePicture& picture : held) ZRImageRelease(picture.image);
      --mPending;
    });
    return 0;
  }
  return writeNow(path, pictures, variant);
}

int32_t ImageCacheStore::writeNow(const QString& path, const QList<ZRImageCachePicture>& pictures, const QString& variant) {
  QList<PictureRow> rows;
  QList<QByteArray> encoded;
  int64_t written = 0;
  for (int i = 0; i < pictures.size(); ++i) {
    const ZRImageCachePicture& picture = pictures.at(i);
    // One picture stored as two kinds (a photo smaller than both boxes is its own preview
    // and large thumbnail) is encoded once: the encoder gives the same bytes each time.
    int same = 0;
    while (same < i && pictures.at(same).image != picture.image) ++same;
    QByteArray bytes;
    const int32_t result = same < i ? 0 : encodePicture(picture.image, bytes);
    if (same < i) bytes = encoded.at(same);
    if (result != 0) {
      if (result != kUserCancelledErr) ZR_LOG_EVENT(result);
      return result;
    }
    PictureRow row{path, picture.kind, variant, picture.level, ZRImageGetWidth(picture.image),
                   ZRImageGetHeight(picture.image), makeFileName(path, picture.kind, variant), bytes.size(), stamp()};
    if (!isValidRow(row)) {
      ZR_LOG_EVENT(kZRBadArgumentErr);
      return kZRBadArgumentErr;
    }
    written += row.bytes;
    rows.append(row);
    encoded.append(bytes);
  }
  std::shared_lock<std::shared_mutex> lock(mFolderLock);
  QStringList files;
  for (int i = 0; i < rows.size(); ++i) {
    const int32_t result = writeNewFile(mFolder, rows.at(i).file, encoded.at(i));
    if (result != 0) {
      ZR_LOG_EVENT(result);
      if (mWriteErrorHook) mWriteErrorHook(result);
      removeFiles(mFolder, files);
      return result;
    }
    files.append(rows.at(i).file);
  }
  QStringList replaced;
  QStringList evicted;
  int32_t evictResult = 0;
  const int32_t result = mIndexThread->call([&]() {
    const int32_t code = mIndex.put(rows, replaced);
    if (code == 0) evictResult = evictRows(written, evicted);
    return code;
  });
  if (result != 0) {
    removeFiles(mFolder, files);
    return result;
  }
  removeFiles(mFolder, replaced + evicted);
  return evictResult;
}

int32_t ImageCacheStore::evictRows(int64_t written, QStringList& evicted) {
  // The sum of the index reads every row: taken at each write, a catalogue's previews
  // cost more the more there were. It is taken when the estimate (the last sum and what
  // was written since; pictures replaced or removed only make it high) passes the bound,
  // and every kWritesPerSum writes for what other processes wrote.
  if (mEstimatedBytes >= 0 && ++mWritesSinceSum < kWritesPerSum) {
    mEstimatedBytes += written;
    if (mEstimatedBytes <= mMaxBytes) return 0;
  }
  int64_t total = 0;
  int32_t code = mIndex.totalBytes(total);
  mEstimatedBytes = code == 0 ? total : -1;
  mWritesSinceSum = 0;
  if (code != 0 || total <= mMaxBytes) return code;
  const int64_t target = mMaxBytes - mMaxBytes / kEvictSlackDivisor;
  while (code == 0 && total > target) {
    QList<PictureRow> oldest;
    code = mIndex.leastRecentlyUsed(64, oldest);
    if (code != 0 || oldest.isEmpty()) break;
    for (const PictureRow& row : oldest) {
      code = mIndex.removeRow(row);
      if (code != 0) break;
      evicted.append(row.file);
      total -= row.bytes;
      if (total <= target) break;
    }
  }
  mEstimatedBytes = code == 0 ? total : -1;
  return code;
}

int32_t ImageCacheStore::load(const ZRQtPath& folder, const PictureRow& row, __ZRImage*& image) {
  image = nullptr;
  if (!isValidRow(row)) {
    // A row another writer damaged: dropped without touching any file it names.
    mIndexThread->call([this, &row]() { return mIndex.removeRow(row); });
    return 0;
  }
  QByteArray bytes;
  int32_t result = readFile(folder, row.file, row.bytes, bytes);
  if (result == 0) result = decodePicture(bytes, row.width, row.height, image);
  if (result == ENOENT || result == kZRInvalidDataErr) {
    // Replaced or removed meanwhile (by this process or another), or damaged: a miss. Only
    // a damaged file is removed with its row; a vanished one may have a newer row.
    if (result == kZRInvalidDataErr) {
      ZRLogUTF8("Image cache: a damaged picture file was dropped.\n");
      mIndexThread->call([this, &row]() { return mIndex.removeRow(row); });
      removeFile(folder, row.file);
    }
    return 0;
  }
  if (result != 0) return result;
  const int64_t used = stamp();
  const PictureRow touched = row;
  mIndexThread->post([this, touched, used]() { mIndex.touch(touched, used); });
  return 0;
}

int32_t ImageCacheStore::readAtLevel(const QString& path, int32_t kind, int32_t level, __ZRImage*& image,
                                     int32_t& foundLevel) {
  image = nullptr;
  foundLevel = 0;
  std::shared_lock<std::shared_mutex> lock(mFolderLock);
  PictureRow row;
  bool found = false;
  int32_t result = mIndexThread->call([&]() {
    int32_t code = mIndex.findAtLevel(path, kind, level, row, found);
    if (code == 0 && !found) code = mIndex.findLatest(path, kind, row, found);
    return code;
  });
  if (result != 0 || !found) return result;
  result = load(mFolder, row, image);
  if (image) foundLevel = row.level;
  return result;
}

int32_t ImageCacheStore::readVariant(const QString& path, int32_t kind, const QString& variant, __ZRImage*& image,
                                     int32_t& foundLevel) {
  image = nullptr;
  foundLevel = 0;
  std::shared_lock<std::shared_mutex> lock(mFolderLock);
  PictureRow row;
  bool found = false;
  int32_t result = mIndexThread->call([&]() { return mIndex.find(path, kind, variant, row, found); });
  if (result != 0 || !found) return result;
  result = load(mFolder, row, image);
  if (image) foundLevel = row.level;
  return result;
}

int32_t ImageCacheStore::remove(const QString& path, bool userOnly) {
  std::shared_lock<std::shared_mutex> lock(mFolderLock);
  QStringList files;
  const int32_t result = mIndexThread->call([&]() { return mIndex.removePath(path, userOnly, files); });
  removeFiles(mFolder, files);
  return result;
}

bool ImageCacheStore::entryExists(const QString& path, int32_t level, const QString& variant) {
  QList<PictureRow> rows;
  if (mIndexThread->call([&]() { return mIndex.rows(path, rows); }) != 0) return false;
  for (const PictureRow& row : rows)
    if (isValidRow(row) && row.level == level && row.variant == variant) return true;
  return false;
}

bool ImageCacheStore::sizeExists(const QString& path, const ZRSize& size, int32_t kind, int32_t& level,
                                 const QString& variant) {
  level = 0;
  PictureRow row;
  bool found = false;
  if (mIndexThread->call([&]() { return mIndex.find(path, kind, variant, row, found); }) != 0 || !found) return false;
  if (!isValidRow(row) || !covers(row.width, row.height, size)) return false;
  level = row.level;
  return true;
}

int32_t ImageCacheStore::sync() {
  // The writer runs its queue in order: an empty task behind it ends after all of it.
  mWriterThread->call([]() { return 0; });
  return 0;
}

int32_t ImageCacheStore::moveLocation(const ZRQtPath& target, __ZRProgress* progress) {
  sync();
  std::unique_lock<std::shared_mutex> lock(mFolderLock);
  if (target.text() == mFolder.text()) return 0;
  int32_t result = makePrivateFolder(target);
  if (result != 0) return result;
  QList<PictureRow> rows;
  result = mIndexThread->call([&]() { return mIndex.rows(QString(), rows); });
  if (result != 0) return result;
  // Every file is linked (or copied) into the new folder first and the old names removed
  // only after: a failure or a cancel leaves the cache whole where it was.
  QStringList placed;
  result = ZRProgressDoProgressBeginStage(progress, 0, nullptr, rows.size());
  for (int i = 0; result == 0 && i < rows.size(); ++i) {
    const QString& file = rows.at(i).file;
    if (!isCacheFileName(file)) continue;
    const std::string from = (mFolder.text() + QLatin1Char('/') + file).toStdString();
    const std::string to = (target.text() + QLatin1Char('/') + file).toStdString();
    if (link(from.c_str(), to.c_str()) == 0) {
      placed.append(file);
    } else if (errno == ENOENT) {
      // Gone meanwhile: nothing to move.
    } else if (errno == EXDEV || errno == EPERM || errno == EMLINK) {
      QByteArray bytes;
      result = readFile(mFolder, file, rows.at(i).bytes, bytes);
      if (result == ENOENT || result == kZRInvalidDataErr) result = 0;
      else if (result == 0 && (result = writeNewFile(target, file, bytes)) == 0) placed.append(file);
    } else {
      result = errno;
    }
    if (result == 0) result = ZRProgressDoProgressUpdateStage(progress, i + 1);
  }
  if (result == 0) result = ZRProgressDoProgressEndStage(progress);
  if (result != 0) {
    removeFiles(target, placed);
    if (result != kUserCancelledErr) ZR_LOG_EVENT(result);
    return result;
  }
  const ZRQtPath old = mFolder;
  mFolder = target;
  removeFiles(old, placed);
  return 0;
}

int32_t ImageCacheStore::updatePath(const QString& from, const QString& to) {
  std::shared_lock<std::shared_mutex> lock(mFolderLock);
  QStringList displaced;
  const int32_t result = mIndexThread->call([&]() { return mIndex.rename(from, to, displaced); });
  removeFiles(mFolder, displaced);
  return result;
}

int32_t ImageCacheStore::purge(__ZRProgress* progress) {
  sync();
  std::unique_lock<std::shared_mutex> lock(mFolderLock);
  QStringList files;
  int32_t result = mIndexThread->call([&]() { return mIndex.removeAll(files); });
  if (result != 0) return result;
  // Files no row names (left by a process that ended in the middle of a write) go too.
  const QStringList present = QDir(mFolder.text()).entryList(QDir::Files | QDir::Hidden | QDir::System);
  for (const QString& name : present)
    if (isCacheFileName(name) && !files.contains(name)) files.append(name);
  result = ZRProgressDoProgressBeginStage(progress, 0, nullptr, files.size());
  for (int i = 0; i < files.size(); ++i) {
    removeFiles(mFolder, {files.at(i)});
    // The rows are gone already: a cancel only stops the report, never the removal.
    if (result == 0) result = ZRProgressDoProgressUpdateStage(progress, i + 1);
  }
  if (result == 0) result = ZRProgressDoProgressEndStage(progress);
  return result == kUserCancelledErr ? 0 : result;
}

QString ImageCacheStore::dump() {
  QList<PictureRow> rows;
  mIndexThread->call([&]() { return mIndex.rows(QString(), rows); });
  QString text;
  for (const PictureRow& row : rows) {
    text += QStringLiteral("%1\t%2\t%3\t%4\t%5x%6\t%7\n")
                .arg(row.path)
                .arg(row.kind)
                .arg(row.variant)
                .arg(row.level)
                .arg(row.width)
                .arg(row.height)
                .arg(row.bytes);
  }
  return text;
}

int64_t ImageCacheStore::totalBytes() {
  int64_t bytes = 0;
  mIndexThread->call([&]() { return mIndex.totalBytes(bytes); });
  return bytes;
}

}  // namespace imagecache
