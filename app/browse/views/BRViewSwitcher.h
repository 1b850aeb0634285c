// BRViewSwitcher: which of the browse module's views is shown — the grid, the detail view
// (one photo, with or without the filmstrip) or the compare view — and the move between
// them: the view-mode buttons, the pushed view a double click in the compare view leaves
// behind, the lock that holds the shown photo while a location changes, the arrows of the
// detail view, and the photo each view shows. It makes the detail iterator and the detail
// and compare controllers at start-up and stops them at shut-down. Main thread.
#pragma once

#include <ZRQtExplore/ZRExploreKey.h>
#include <ZRQtBase/ZRQtPath.h>

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class BRCompareController;
class BRController;
class BRDetailViewController;
class BRDetailViewIterator;

// The view-mode buttons of the host: 0 grid, 1 detail, 2 detail with filmstrip, 3 compare.
typedef int32_t ViewMode;

class BRViewSwitcher : public QObject {
  Q_OBJECT

 public:
  // What the views reach of the module besides the controller's own operations.
  struct Module {
    // The grid's previews are made before any other client's.
    std::function<void()> gridPreviewsFirst;
    // The preset browser draws its thumbnails on the shown photo after a quiet moment.
    std::function<void()> presetThumbsLater;
  };
  BRViewSwitcher(BRController& controller, Module module);
  ~BRViewSwitcher() override;

  // The detail iterator (once there is a grid) and the two view controllers.
  void startup();
  // Their loader, render and load threads are stopped and joined.
  void shutdown();

  bool isDetailView() const { return mDetailView; }
  bool isCompareView() const { return mCompareView; }
  bool isGridView() const { return !mDetailView && !mCompareView; }
  void openGridView();
  int32_t openDetailView();
  // The photo at the path alone selected and shown; 0 when the grid does not list it.
  int32_t openDetailView(const ZRQtPath& path);
  int32_t openCompareView();
  bool canEnterCompareView() const;
  // The detail view again, of the selection or else the grid's first item when that is a
  // photo, the filmstrip as it was when the grid opened.
  void returnToView();
  void pushActiveView(ViewMode mode);
  bool popActiveView();
  void clearPushedActiveView() { mPushedView = -1; }
  ViewMode pushedView() const { return mPushedView; }
  void lockCurrentView(bool lock) { mViewLocked = lock; }
  bool isCurrentViewLocked() const { return mViewLocked; }
  // The view-mode buttons of the host: 0 thumbnails, 1 photo, 2 photo with filmstrip,
  // 3 compare. Nothing while a progress runs.
  void onViewModeClicked(int mode);
  // The previous or next photo of the detail view: through the filmstrip when it is
  // expanded, else through the detail view's iterator.
  void handleLeftArrow();
  void handleRightArrow();

  // The detail view's photo (invalid outside it).
  ZRExploreKey detailKey() const { return mDetailKey; }
  // A photo renamed: the views know it under its new key.
  void rekey(const ZRExploreKey& oldKey, const ZRExploreKey& newKey);
  // The detail view's photo, the compare view's most selected photo, or the grid
  // selection (`gridSelection`).
  QList<ZRExploreKey> shownKeys(const std::function<QList<ZRExploreKey>()>& gridSelection) const;
  // The photos a user sees besides the grid's visible cells: the compare view's selection,
  // or the detail view's photo.
  QList<ZRExploreKey> keysInView(QList<ZRExploreKey> gridVisible) const;

  BRDetailViewIterator* detailViewIterator() const { return mDetailIterator; }
  BRDetailViewController* detailViewController() const { return mDetailController; }
  BRCompareController* compareController() const { return mCompareController; }

  // The grid's selection changed: the detail view follows its iterator, the compare view
  // takes the new selection after a quiet moment.
  void followSelection();
  void onGridItemsInitialized();
  // A photo's develop settings changed: the view that shows it draws it again, the others
  // forget what they cached of it.
  void photoSettingsChanged(const ZRExploreKey& key);
  // The same for the compare view, by the photo's catalogue identifier.
  int32_t compareViewSettingsChanged(const QString& guid);
  // A photo's file changed on disk: the views that show it read it again, the others
  // forget what they cached of it.
  void photoFileChanged(const ZRExploreKey& key);
  // A photo went: the detail view with its filmstrip no longer steps to it.
  void removeKey(const ZRExploreKey& key);
  // The detail view with no photo left to show gives way to the grid.
  void openGridViewIfNothingShowable();
  // The menus' view commands, for the detail or the compare view shown.
  void zoomInAtCenter();
  void zoomOutAtCenter();
  void zoomFit();
  void zoomActualPixels();
  void deselectShown();
  void enableClippingMask(bool enable);

 private:
  bool findStartingDetailViewSelection();
  void onDetailViewImageChanged(const ZRExploreKey& key);
  void onCompareViewImageChanged(const ZRExploreKey& key);
  // The options bar, its counts and arrows, and the metadata follow a new shown photo.
  void shownPhotoChanged(const ZRExploreKey& key);

  BRController& mController;
  Module mModule;
  bool mDetailView = false;
  bool mCompareView = false;
  ViewMode mPushedView = -1;
  bool mViewLocked = false;
  bool mFilmstripExpanded = true;
  ZRExploreKey mDetailKey;
  ZRExploreKey mComparedKey;  // the compare view's framed photo last described
  BRDetailViewIterator* mDetailIterator = nullptr;      // a child of the switcher, from start-up
  BRDetailViewController* mDetailController = nullptr;  // owned, from start-up
  BRCompareController* mCompareController = nullptr;    // owned, from start-up
};
