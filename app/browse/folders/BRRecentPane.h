// BRRecentPane: the "Recent" pane of the browse module: the folders and files browsed
// most recently, newest first, each opening its location when clicked; the header's
// button empties the list. Paths that are not on disk are not shown but stay stored, so a
// disconnected drive's entries come back with it. Main thread.
#pragma once

#include "BRServices.h"

#include <ZRWidgets/MavrelPaneControlsWidget.h>
#include <ZRWidgets/MavrelToolButton.h>

#include <ZRQtBase/ZRQtPath.h>

#include <QHash>
#include <QIcon>
#include <QPointer>

#include <functional>

class BRController;
class QListWidget;
class QListWidgetItem;
class QVBoxLayout;

class Ui_BRRecentPane {
 public:
  QVBoxLayout* verticalLayout = nullptr;
  QListWidget* mBrowseRecentFilesListWidget = nullptr;
  void setupUi(QWidget* pane);
  void retranslateUi(QWidget* pane);
};

class BRRecentPane : public MavrelPaneControlsWidget {
  Q_OBJECT

 public:
  // The most entries shown.
  static constexpr int kMaxEntries = 10;

  explicit BRRecentPane(const BRServices& services, QWidget* parent = nullptr);
  ~BRRecentPane() override;

  void initialize(BRController* controller);
  QWidget* createHeader() override;
  MavrelToolButton* clearRecentButton() const { return mClearButton; }
  QListWidget* recentList() const;
  void loadRecentItems();
  int getHeight(int rows) const;
  // The path of an entry; empty for the placeholder and for items of no entry.
  ZRQtPath getPathForRecentItem(QListWidgetItem* item) const;
  bool hasRecentItems() const { return mHasItems; }
  int rowCount() const { return mRows; }

  // Where the stored list comes from, where paths are added and cleared (the settings
  // object unless a test puts its own in place).
  struct Store {
    std::function<QList<ZRQtPath>()> paths;
    std::function<void(const ZRQtPath&)> add;
    std::function<void()> clear;
  };
  void setStore(const Store& store) { mStore = store; }

 public slots:
  void onClearRecentClicked();
  void onFolderBrowsed(const ZRQtPath& path);
  void onFavoriteAdded(const ZRQtPath& path);
  void onFavoriteRemoved(const ZRQtPath& path);

 private:
  void updateClearButton(bool enabled);

  Ui_BRRecentPane* mUi;
  BRController* mController = nullptr;
  QHash<QString, QListWidgetItem*> mItems;  // by path text
  int mRows = -1;
  bool mHasItems = false;
  QIcon mFolderIcon;
  QIcon mFileIcon;
  QPointer<MavrelToolButton> mClearButton;
  Store mStore;
};
