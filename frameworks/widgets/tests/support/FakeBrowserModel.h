// FakeBrowserModel: a browser model in memory for the browser tests and the screenshot
// program. Items are named like paths under "/fake" (the key text is the path), are
// photos or containers, and each photo has a picture of its own colour with its number
// drawn on it. With a browser cache set, pictures come as the browse module's do: the
// model answers what the cache holds and queues a resize of the photo's picture, with the
// key's serial number, when the cache has nothing current.
#pragma once

#include <ZRWidgets/MavrelBrowserCache.h>
#include <ZRWidgets/MavrelCommonObjectModel.h>

#include <ZRCore/ZRErrors.h>

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QSet>
#include <QStringList>

#include <ZRQtBase/ZRQtPathFilter.h>

namespace widgetstest {

class FakeBrowserModel : public MavrelCommonObjectModel {
 public:
  explicit FakeBrowserModel(QObject* parent = nullptr) : MavrelCommonObjectModel(parent) {
    mRoot = ZRExploreKey(QStringLiteral("/fake"));
    mNodes.insert(mRoot, Node{QStringLiteral("fake"), true, ZRExploreKey(), QColor()});
  }
  ~FakeBrowserModel() override {
    if (mCache) mCache->Release();
  }

  const ZRExploreKey& root() const { return mRoot; }

  // Adds an item under the parent (the root when invalid); its key is the parent's key
  // text and "/" and the name.
  ZRExploreKey add(const QString& name, bool container = false, ZRExploreKey parentKey = ZRExploreKey()) {
    if (!parentKey.isValid()) parentKey = mRoot;
    const ZRExploreKey key(parentKey.show() + QLatin1Char('/') + name);
    const int number = mNodes.size();
    const QColor color = QColor::fromHsv((number * 47) % 360, 150, 210);
    mNodes.insert(key, Node{name, container, parentKey, color});
    mChildren[parentKey].append(key);
    return key;
  }
  // Adds `count` photos "p0", "p1", ... under the root and answers their keys.
  QList<ZRExploreKey> addPhotos(int count) {
    QList<ZRExploreKey> keys;
    for (int i = 0; i < count; ++i) keys.append(add(QStringLiteral("p%1.jpg").arg(i)));
    return keys;
  }

  void setColor(const ZRExploreKey& key, const QColor& color) { mNodes[key].color = color; }
  QColor color(const ZRExploreKey& key) const { return mNodes.value(key).color; }
  // Listing the container answers the code (0 removes the failure).
  void failChildren(const ZRExploreKey& key, int32_t code) { mFailures.insert(key, code); }
  void setUpdateFilters(const QList<ZRExploreKey>& keys) { mUpdateFilters = keys; }
  void setOverlay(const ZRExploreKey& key, const QImage& image) { mOverlays.insert(key, image); }

  void setCache(MavrelBrowserCache* cache) {
    if (cache) cache->AddRef();
    if (mCache) mCache->Release();
    mCache = cache;
  }
  int queuedPreviews() const { return mQueued; }

  // The picture of a photo as a preview service would give it: 400 x 300 of its colour
  // with a darker band and its number.
  QImage previewFor(const ZRExploreKey& key) const {
    QImage image(400, 300, QImage::Format_RGB32);
    const QColor base = color(key);
    image.fill(base);
    QPainter painter(&image);
    painter.fillRect(QRect(0, 200, 400, 100), base.darker(160));
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(120);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, QString::number(mChildren.value(mRoot).indexOf(key)));
    return image;
  }

  // ---- The model ----------------------------------------------------------------------
  ZRExploreKey rootKey() override { return mRoot; }
  int32_t getChildren(const ZRExploreKey& container, QList<ZRExploreKey>& children) override {
    ++listings;
    if (mFailures.value(container)) return mFailures.value(container);
    if (!mNodes.contains(container)) return kZRNotFoundErr;
    children = mChildren.value(container);
    return kZRNoErr;
  }
  bool isContainer(const ZRExploreKey& key) override { return mNodes.value(key).container; }
  ExploreItemType getTypeByID(const ZRExploreKey& key) override {
    if (!mNodes.contains(key)) return kExploreItemTypeUnknown;
    return mNodes.value(key).container ? kExploreItemTypeFolder : kExploreItemTypePhoto;
  }
  ZRExploreKey parent(const ZRExploreKey& key) override { return mNodes.value(key).parent; }
  QString labelForItem(const ZRExploreKey& key) override { return mNodes.value(key).label; }
  ZRQtPath getObjectPathByID(const ZRExploreKey& key) override {
    return mNodes.contains(key) ? ZRQtPath(key.show(), mNodes.value(key).container) : ZRQtPath();
  }
  ZRExploreKey getObjectIDByPath(const ZRQtPath& path) override {
    const ZRExploreKey key(path.text());
    return mNodes.contains(key) ? key : ZRExploreKey();
  }
  QList<ZRExploreKey> getUpdateFiltersList() override { return mUpdateFilters; }
  QImage overlayForItem(const ZRExploreKey& key) override { return mOverlays.value(key); }
  int32_t rename(const ZRExploreKey& oldKey, const ZRExploreKey& newKey) override {
    if (!mNodes.contains(oldKey)) return kZRNotFoundErr;
    Node node = mNodes.take(oldKey);
    mNodes.insert(newKey, node);
    QList<ZRExploreKey>& siblings = mChildren[node.parent];
    siblings.replace(siblings.indexOf(oldKey), newKey);
    return MavrelCommonObjectModel::rename(oldKey, newKey);
  }
  // Explores nothing: answers the key of a folder the model holds, and records what it
  // was asked.
  int32_t explorePath(const ZRQtPath& path, const ZRQtPathFilter& filter, int32_t, bool recursive, int32_t, bool,
                      int32_t, __ZRProgress*, ZRExploreKey& key) override {
    explored.append(path.text());
    exploredFilter = filter.extensions();
    exploredRecursive = recursive;
    key = getObjectIDByPath(path);
    return key.isValid() && isContainer(key) ? kZRNoErr : kZRNotFoundErr;
  }
  QImage imageForItem(const ZRExploreKey& key, const QSize& size, bool) override {
    if (!mNodes.contains(key)) return QImage();
    if (mNodes.value(key).container) return QImage();
    if (!mCache) return previewFor(key).scaled(size, Qt::KeepAspectRatio);
    const int32_t current = serial(key);
    int32_t cached = 0;
    bool stale = false;
    const QImage image = mCache->get(key, size, cached, stale, 10);
    if ((image.isNull() || stale || cached < current) && !mCache->waiting(key, size, current)) {
      if (mCache->queuePreviewForResize(key, previewFor(key), size, current)) ++mQueued;
    }
    return image;
  }

  int listings = 0;
  QStringList explored;
  QStringList exploredFilter;
  bool exploredRecursive = false;

 private:
  struct Node {
    QString label;
    bool container = false;
    ZRExploreKey parent;
    QColor color;
  };

  ZRExploreKey mRoot;
  QHash<ZRExploreKey, Node> mNodes;
  QHash<ZRExploreKey, QList<ZRExploreKey>> mChildren;
  QHash<ZRExploreKey, int32_t> mFailures;
  QHash<ZRExploreKey, QImage> mOverlays;
  QList<ZRExploreKey> mUpdateFilters;
  MavrelBrowserCache* mCache = nullptr;
  int mQueued = 0;
};

}  // namespace widgetstest
