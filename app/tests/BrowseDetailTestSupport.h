// Shared by the detail and compare view tests: a grid the detail iterator walks, pictures
// and decoded documents of a given size, and a waiting loop with a deadline.
#pragma once

#include "AppTestSupport.h"
#include "BRDetailViewIteratorGrid.h"
#include "PCStackCtrlr.h"

#include <ZRCore/ZRImage.h>
#include <ZRDocument/ZRDoc.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSet>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace detailtest {

inline ZRExploreKey Key(const char* name) { return ZRExploreKey(QString::fromLatin1(name)); }

// Runs the event loop until the condition holds (false after 10 s).
inline bool WaitFor(const std::function<bool()>& done) {
  QDeadlineTimer deadline(10000);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

// +1: a picture of one colour (working-space values 0..1).
inline __ZRImage* Picture(int32_t width, int32_t height, float r = 0.5f, float g = 0.4f, float b = 0.3f) {
  __ZRImage* image = nullptr;
  EXPECT_EQ(0, ZRImageCreateWithParams2(ZRRect{0, 0, width, height}, 32, 3, kZRColorSpaceRGB, 0,
                                        kZRImageDataSourceTiled, &image));
  std::vector<float> pixels(static_cast<size_t>(width) * height * 3);
  for (size_t i = 0; i < pixels.size(); i += 3) {
    pixels[i] = r;
    pixels[i + 1] = g;
    pixels[i + 2] = b;
  }
  EXPECT_EQ(0, ZRImageWrite(image, ZRRect{0, 0, width, height}, 0, 2, pixels.data(), width * 3 * 4));
  return image;
}

// +1: a document of `bounds` whose intermediate preview is a picture of `preview` size.
inline __ZRDoc* Doc(int32_t width, int32_t height, int32_t previewWidth = 0, int32_t previewHeight = 0) {
  __ZRDoc* doc = ZRDocCreate();
  ZRDocSetBounds(doc, ZRRect{0, 0, width, height});
  __ZRImage* picture = Picture(previewWidth > 0 ? previewWidth : width, previewHeight > 0 ? previewHeight : height);
  ZRDocSetIntermediatePreview(doc, picture);
  ZRImageRelease(picture);
  return doc;
}

inline void RegisterStack() {
  static const bool done = [] {
    EXPECT_EQ(0, PCStackCtrlr::registerModel());
    return true;
  }();
  (void)done;
}

// A grid of keys, some of them folders, with a selection whose first key in display order
// is the most selected unless set otherwise.
class FakeGrid : public BRDetailViewIteratorGrid {
 public:
  QList<ZRExploreKey> keys;
  QSet<ZRExploreKey> folders;
  QList<ZRExploreKey> selected;  // in display order
  ZRExploreKey current;
  ZRExploreKey location = Key("folder");
  std::function<void()> selectionChanged;
  int signalledChanges = 0;

  void select(const QList<ZRExploreKey>& chosen) {
    selected.clear();
    for (const ZRExploreKey& key : keys)
      if (chosen.contains(key)) selected.append(key);
    current = selected.isEmpty() ? ZRExploreKey() : chosen.first();
  }
  void changed() {
    ++signalledChanges;
    if (selectionChanged) selectionChanged();
  }

  ZRExploreKey browseLocation() const override { return location; }
  QList<ZRExploreKey> sortedKeys() const override { return keys; }
  QList<ZRExploreKey> sortedSelectionKeys() const override { return selected; }
  QList<ZRExploreKey> selectionKeys() const override { return selected; }
  int32_t selectionCount() const override { return selected.size(); }
  ZRExploreKey currentItemKey() const override { return current; }
  bool isContainer(const ZRExploreKey& key) const override { return folders.contains(key); }
  ZRQtPath pathForKey(const ZRExploreKey& key) const override { return ZRQtPath(QStringLiteral("/photos/") + key.show(), false); }
  void clearSelectionNoEmit() override {
    selected.clear();
    current.clear();
  }
  void setSelectedNoEmit(const ZRExploreKey& key, bool on) override {
    QList<ZRExploreKey> chosen = selected;
    if (on && !chosen.contains(key)) chosen.append(key);
    if (!on) chosen.removeAll(key);
    const ZRExploreKey keep = on ? key : (current == key ? ZRExploreKey() : current);
    select(chosen);
    if (keep.isValid()) current = keep;
  }
  void setSelected(const ZRExploreKey& key, bool on) override {
    setSelectedNoEmit(key, on);
    changed();
  }
  QMetaObject::Connection connectSelectionChanged(QObject*, std::function<void()> slot) override {
    selectionChanged = std::move(slot);
    return {};
  }
};

}  // namespace detailtest
