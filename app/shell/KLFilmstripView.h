// KLFilmstripView: the row of thumbnails that the filmstrip (KLFilmstrip) shows under the
// module's view while it is expanded: the photos of its leader's data set (the browse
// grid's result, folders left out), each with its name, the grid's selection marked.
//
// A plain click hands the photo to the leader, which selects it in the grid while browse
// is active and otherwise opens it in the current module; Ctrl and Shift clicks change the
// grid's selection as they do in the grid; a double click is the leader's. Thumbnails come
// from the leader; one that is not ready yet is asked for again until it comes.
//
// It follows the leader (IFilmstripFollower) and keeps a reference to it. Main thread.
#pragma once

#include <ZRQtExplore/ZRExploreKey.h>
#include <ZRWidgets/IFilmstripFollower.h>

#include <QList>
#include <QListWidget>
#include <QPointer>
#include <QTimer>

class IFilmstripLeader;
class MavrelBrowserController;

class KLFilmstripView : public QListWidget, public IFilmstripFollower {
  Q_OBJECT

 public:
  explicit KLFilmstripView(QWidget* parent = nullptr);
  ~KLFilmstripView() override;

  // The leader (retained) and the grid whose selection the strip shows; null for none.
  void setLeader(IFilmstripLeader* leader, MavrelBrowserController* grid);
  IFilmstripLeader* leader() const { return mLeader; }

  // The photos shown, in order.
  const QList<ZRExploreKey>& keys() const { return mKeys; }

  // ---- IFilmstripFollower ----------------------------------------------------------------
  void datasetChanged() override;
  void imageReady(const ZRExploreKey& key) override;
  void itemChanged(const ZRExploreKey& key) override;
  void metadataChanged(const ZRExploreKey& key) override;
  void rekeyed(const ZRExploreKey& oldKey, const ZRExploreKey& newKey) override;

 public slots:
  // Marks the grid's selection (the most selected photo current) and scrolls to it.
  void followSelection();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void reload();
  void loadImage(int row);
  void retryMissingImages();
  void onItemClicked(QListWidgetItem* item);
  void onItemDoubleClicked(QListWidgetItem* item);

  IFilmstripLeader* mLeader = nullptr;  // one reference
  QPointer<MavrelBrowserController> mGrid;
  QMetaObject::Connection mSelectionConnection;
  QList<ZRExploreKey> mKeys;  // one per row
  QTimer mRetryTimer;         // asks again for thumbnails not ready yet
  int mRetries = 0;
  bool mStale = true;  // reloaded when next shown
};
