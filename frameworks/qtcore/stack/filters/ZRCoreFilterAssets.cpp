/*
 * Turns a kind, category and item name into a decoded float picture. The name is checked, looked
 * up in the installed lister's items and resolved to a file, which is then taken from a small
 * cache or decoded and added to it. The lister, the cache and the set of logged misses share one
 * mutex. Until a lister is set, lookups give an empty path and a null picture.
 */
#include <ZRQtStack/ZRCoreFilterAssets.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRPathComponent.h>

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

#include <deque>

namespace {

constexpr int32_t kMaxNameLength = 255;
constexpr size_t kCachedPictures = 4;

struct State {
  QMutex mutex;
  ZRCoreFilterAssets::Lister lister;
  QSet<QString> loggedMisses;
  std::deque<std::pair<QString, std::shared_ptr<const ZRCoreFilterAssets::Picture>>> cache;  // by file
};

// Built on first use, so calls made during static initialisation of other sources still find a
// constructed mutex.
State& state() {
  static State s;
  return s;
}

// Names no collection holds: refused before the listing is asked.
bool plainName(const QString& name) {
  return ZRIsOnePathComponent(name) && name.size() <= kMaxNameLength && !name.contains(QLatin1Char('\\'));
}

// Takes the mutex itself, and QMutex is not recursive by default, so callers must not hold it. The
// key keeps the full name, while the log line shows at most 64 characters of it.
void logMissOnce(ZRCoreFilterAssets::Kind kind, const QString& category, const QString& name) {
  const QString key = QString::number(kind) + QLatin1Char('\n') + category + QLatin1Char('\n') + name;
  {
    QMutexLocker lock(&state().mutex);
    if (state().loggedMisses.contains(key)) return;
    state().loggedMisses.insert(key);
  }
  // Outside text, so short and escaped.
  ZRLogUTF8("asset not listed: kind %d, category \"%s\", name \"%s\"", int(kind),
            category.left(64).toUtf8().toPercentEncoding(" ").constData(),
            name.left(64).toUtf8().toPercentEncoding(" ").constData());
}

}  // namespace

// Tiles the picture over the whole plane. C++ remainders keep the sign of the dividend, so
// negatives are shifted up: with width 4, x = -1 gives -1 and then 3. Width and height must not be
// 0.
const float* ZRCoreFilterAssets::Picture::at(int64_t x, int64_t y) const {
  x %= width, y %= height;
  if (x < 0) x += width;
  if (y < 0) y += height;
  return rgba.data() + (y * width + x) * 4;
}

// Pictures and misses found through the previous lister are dropped with it, so a name reported
// before can be logged again.
void ZRCoreFilterAssets::setLister(Lister lister) {
  QMutexLocker lock(&state().mutex);
  state().lister = std::move(lister);
  state().cache.clear();
  state().loggedMisses.clear();
}

QString ZRCoreFilterAssets::itemFile(Kind kind, const QString& category, const QString& name, bool user) {
  if (!plainName(name) || category.size() > kMaxNameLength || category.contains(QChar(0))) return QString();
  Lister lister;
  {
    // The lister is copied under the lock and called after it is released, so a slow lister blocks
    // nobody and one that calls back into this class cannot deadlock.
    QMutexLocker lock(&state().mutex);
    lister = state().lister;
  }
  if (!lister) return QString();
  const QVector<Item> items = lister(kind, category, user);
  const Item* found = nullptr;
  for (const Item& item : items)
    if (item.name == name) {
      found = &item;
      break;
    }
  // Styles stored before their tables named the pictures by file name hold the name without
  // its extension ("White Frame" for "White Frame.png"): such a name stands for the one
  // listed item whose name it is with its extension taken off, never for two.
  if (found == nullptr) {
    for (const Item& item : items) {
      if (!namesWithoutExtension(item.name, name)) continue;
      if (found != nullptr) return QString();
      found = &item;
    }
  }
  if (found == nullptr) return QString();
  return QFileInfo(found->filePath).isFile() ? found->filePath : QString();
}

bool ZRCoreFilterAssets::namesWithoutExtension(const QString& listed, const QString& name) {
  const int dot = listed.lastIndexOf(QLatin1Char('.'));
  // Only the last extension is taken off: "a.b.png" answers to "a.b", not to "a". A dot in first
  // place does not count, so ".png" has no short name.
  return dot > 0 && !name.isEmpty() && listed.left(dot) == name;
}

std::shared_ptr<const ZRCoreFilterAssets::Picture> ZRCoreFilterAssets::picture(Kind kind, const QString& category,
                                                                              const QString& name, bool user) {
  const QString path = itemFile(kind, category, name, user);
  if (path.isEmpty()) {
    logMissOnce(kind, category, name);
    return nullptr;
  }
  {
    QMutexLocker lock(&state().mutex);
    for (const auto& entry : state().cache)
      if (entry.first == path) return entry.second;
  }
  QImageReader reader(path);
  const QSize size = reader.size();
  // The size the reader reports is checked before decoding, to avoid allocating for an oversized
  // picture. A format that reports no size passes here and is measured after the read.
  if (size.isValid() && (size.width() > kMaxSide || size.height() > kMaxSide)) {
    logMissOnce(kind, category, name);
    return nullptr;
  }
  QImage image;
  if (!reader.read(&image) || image.isNull() || image.width() > kMaxSide || image.height() > kMaxSide) {
    logMissOnce(kind, category, name);
    return nullptr;
  }
  image = image.convertToFormat(QImage::Format_RGBA8888);
  auto picture = std::make_shared<Picture>();
  picture->width = image.width();
  picture->height = image.height();
  picture->rgba.resize(size_t(picture->width) * size_t(picture->height) * 4);
  for (int32_t y = 0; y < picture->height; ++y) {
    const uchar* row = image.constScanLine(y);
    float* out = picture->rgba.data() + size_t(y) * size_t(picture->width) * 4;
    for (int64_t i = 0; i < int64_t{picture->width} * 4; ++i) out[i] = row[i] / 255.0f;
  }
  QMutexLocker lock(&state().mutex);
  // Eviction goes by age of insertion, not by last use. A dropped picture lives on for callers
  // that still hold its shared pointer.
  state().cache.emplace_back(path, picture);
  while (state().cache.size() > kCachedPictures) state().cache.pop_front();
  return picture;
}
