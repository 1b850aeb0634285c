// BRDragDropListWidget: the list of the albums pane. It decides which drags it takes (files
// of a type the application opens; with mAcceptExploreDrops also catalogue items), marks
// the row under a drag (Qt::UserRole 1, 0 when the drag moves on), hands dropped data and
// the Delete key to its owner, and puts its rows' catalogue keys into drag data.
//
// Drag data: "text/uri-list" (files; only local files count) and "application/explore", a
// JSON array of catalogue keys. Dropped "application/explore" data comes from outside: it
// is read only up to kMaxExploreBytes, must be an array, and elements that are no key are
// skipped.
//
// Keys: Delete and Backspace with rows selected emit itemDeleted; every key press ends
// here (the list has no keyboard navigation). Main thread.
#pragma once

#include <ZRQtExplore/ZRExploreKey.h>

#include <QList>
#include <QListWidget>
#include <QModelIndex>
#include <QUrl>

class QMimeData;

class BRDragDropListWidget : public QListWidget {
  Q_OBJECT

 public:
  static const char* const kBRMimeTypeExplore;  // "application/explore"
  static const char* const kBRMimeTypeTextUri;  // "text/uri-list"
  // The role of a row's catalogue key (read when rows are dragged out).
  static constexpr int kExploreKeyRole = 325;
  // The most bytes of "application/explore" data read from a drop.
  static constexpr int kMaxExploreBytes = 1024 * 1024;

  explicit BRDragDropListWidget(QWidget* parent = nullptr);

  void setAcceptExploreDrops(bool accept) { mAcceptExploreDrops = accept; }
  bool acceptExploreDrops() const { return mAcceptExploreDrops; }
  void setAcceptFolders(bool accept) { mAcceptFolders = accept; }
  bool acceptFolders() const { return mAcceptFolders; }
  int dragRow() const { return mDragRow; }

  // Local files of a supported image type, and folders when mAcceptFolders.
  int countRecognizedFiles(const QList<QUrl>& urls) const;
  bool allowDrop(const QMimeData* data, bool checkFiles) const;
  // The catalogue keys of "application/explore" data (nothing for data that is too large,
  // no JSON array, or holds no key).
  static QList<ZRExploreKey> exploreKeys(const QMimeData* data);

  QStringList mimeTypes() const override;

 signals:
  void favoriteListDropSignal(QDropEvent* event);
  void itemDeleted(QList<QListWidgetItem*> items);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  QMimeData* mimeData(const QList<QListWidgetItem*> items) const override;

 private:
  void updateDragRow(const QPoint& position);
  void clearDragRow();
  void updateIndexIfNecessary(const QModelIndex& index);

  int mDragRow = -1;
  bool mAcceptExploreDrops = false;
  bool mAcceptFolders = false;
  QPersistentModelIndex mHoverIndex;
};
