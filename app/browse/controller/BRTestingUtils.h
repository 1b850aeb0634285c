// BRTestingUtils: what functional-test scripts call to drive and inspect the browse module:
// time an operation, switch the disk cache, select the first photo, page through the grid,
// ask whether the grid is at its ends, whether the visible photos have previews, whether a
// folder is catalogued, and read the catalogue's description of an item. One is made per
// script engine, owned by it; it keeps only a timer. Main thread.
#pragma once

#include "BRServices.h"

#include <ZRQtBase/ZRQtPath.h>

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>

#include <stdint.h>

class BRController;
class BRPlugin;
class ZRExploreKey;

class BRTestingUtils : public QObject {
  Q_OBJECT

 public:
  // `plugin` (not owned) gives the controller; `controller`, when given, is used instead
  // (a browse module started without the plug-in object). Asks the browse module's `services`.
  BRTestingUtils(const BRServices& services, BRPlugin* plugin, QObject* parent, BRController* controller = nullptr);

  Q_INVOKABLE void startTimer();
  // Milliseconds since startTimer; -1 before it ran.
  Q_INVOKABLE qint64 timeElapsed() const;
  Q_INVOKABLE void useDiskCache(bool use);
  // Empties the fast-browse disk cache behind the progress window; nothing without one.
  Q_INVOKABLE void emptyDiskCache();
  Q_INVOKABLE void selectFirstPhoto();
  Q_INVOKABLE void pageDown();
  Q_INVOKABLE void pageUp();
  Q_INVOKABLE bool gridViewAtTop() const;
  Q_INVOKABLE bool gridViewAtEnd() const;
  // The detail view's iterator is not part of this build: both answer false.
  Q_INVOKABLE bool detailViewAtTop() const;
  Q_INVOKABLE bool detailViewAtEnd() const;
  Q_INVOKABLE bool filesInGridViewHaveLQPreviews() const;
  Q_INVOKABLE bool filesInGridViewHaveHQPreviews() const;
  Q_INVOKABLE bool isFileInDetailViewHQ() const { return false; }
  Q_INVOKABLE bool isFileInDetailViewFit() const { return false; }
  Q_INVOKABLE bool isFileInDetailViewComposite() const { return false; }
  Q_INVOKABLE bool isFolderFavorited(const ZRQtPath& path) const;
  Q_INVOKABLE QString exploreInfoForPath(const ZRQtPath& path) const;
  Q_INVOKABLE QString exploreInfoForCurrentItem() const;
  Q_INVOKABLE void addFavorite(const ZRQtPath& path);
  Q_INVOKABLE void removeFavorite(const ZRQtPath& path);
  Q_INVOKABLE bool startedWithCorruptDb() const;

  bool filesInGridViewHavePreviews(bool lowQuality, bool highQuality) const;

 private:
  BRController* controller() const;
  QString exploreInfoForKey(const ZRExploreKey& key) const;
  void sendKey(int key);

  const BRServices mServices;
  QPointer<BRPlugin> mPlugin;
  QPointer<BRController> mController;
  QElapsedTimer mTimer;
};
