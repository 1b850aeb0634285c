// MavrelLayersBrowser: the layers module's mini browser: folder models in tabs (2: the
// folder the user browses, 4: the extras), a grid of their photos and folders in one to
// three columns, and a row of breadcrumbs of the folders gone through. A double click on a
// folder opens it in place; on a photo it asks for the photo to be opened (all selected
// photos when it is one of several). Main thread.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <ZRQtExplore/ZRExploreKey.h>
#include <ZRQtBase/ZRQtPath.h>
#include <ZRQtBase/ZRQtPathFilter.h>

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class BrowserPanel;
class MavrelBrowserMetadataDelegate;
class MavrelCommonObjectModel;
class MavrelGraphicsView;
class MavrelLayersBrowserController;
class QToolButton;

class ZRWIDGETS_EXPORT MavrelLayersBrowser : public QWidget {
  Q_OBJECT

 public:
  explicit MavrelLayersBrowser(QWidget* parent = nullptr);
  ~MavrelLayersBrowser() override;

  MavrelGraphicsView* view() const;
  // The controller of the grid (the browser takes it as a child; the old one is deleted).
  void setController(MavrelLayersBrowserController* controller);
  virtual MavrelLayersBrowserController* controller() const;
  // The delegate of the items' metadata (retained), handed to the controller.
  void setMetadataDelegate(MavrelBrowserMetadataDelegate* delegate);

  // Whether a tab has been shown since the models were added.
  bool isInitDone() const { return mInitDone; }
  // Lists the current tab (the first when none was chosen) and shows the browser.
  void doShowMe();
  void activate();
  void deactivate();

  // Takes the model (the browser deletes it) as tab `tabID`, named `tabName`, opening at
  // `rootKey` (the model's root when invalid). False (the model stays the caller's) for no
  // model, a model held already or a tab number in use.
  bool addModel(MavrelCommonObjectModel* model, int32_t tabID, bool showsCategories, bool isExtras,
                const ZRQtPath& tabName, const ZRExploreKey& rootKey);
  void clearModels();
  void selectFirstTab();
  // Selects the tab whose identifier (its name, its model's identifier or its number) is
  // the text; false when none is.
  bool selectTabByID(const QString& identifier);
  int32_t currentTab() const;

  // Shows the folder in the folder tab (2, else the current tab): the folder is loaded
  // into the model (MavrelProcessDirCmd with the filter) and its items listed. 0, or the
  // loader's code (the browser then stays where it was).
  int32_t changeBrowsePath(const ZRQtPath& path);
  void setFilterTypes(const ZRQtPathFilter& filter) { mFilter = filter; }
  // The selected keys, in display order.
  QList<ZRExploreKey> getCurrentItemList() const;
  ZRQtPath getObjectPathByKey(const ZRExploreKey& key) const;

  int32_t getColumnMode() const { return mColumnMode; }
  void setColumnMode(int32_t mode, bool emitSignal = true);

 public slots:
  void clickedTabSlot(int tabID);
  void oneColumnSlot() { setColumnMode(1); }
  void twoColumnSlot() { setColumnMode(2); }
  void threeColumnSlot() { setColumnMode(3); }
  // One, two, three, then one column again.
  void toggleBrowserMode() { setColumnMode(mColumnMode % 3 + 1); }

 signals:
  void singleClickPreviewSignal(const ZRExploreKey& key);
  void doubleClickPreviewSignal(const ZRExploreKey& key);
  void openMultipleSelectedSignal(QList<ZRExploreKey> keys);
  void updateLastBrowsedPathSignal(const ZRQtPath& path);
  void updateLastBrowsedTabSignal(const QString& tab);
  void updateLastBrowserColumnModeSignal(int mode);

 private:
  void showTab(int32_t tabID);
  void onDoubleClick(const ZRExploreKey& key);

  std::unique_ptr<BrowserPanel> mPanel;
  MavrelBrowserMetadataDelegate* mDelegate = nullptr;
  ZRQtPathFilter mFilter;
  int32_t mColumnMode = 2;
  bool mInitDone = false;
};
