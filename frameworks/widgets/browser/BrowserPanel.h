// BrowserPanel: what the preset and layers browsers share: their tab strip, the row of
// breadcrumbs that follows the controller's jump items (a click goes back to that jump
// item), the grid view, and the controller they own. The browser widget that holds a
// panel adds its own connections to the controller. Main thread.
#pragma once

#include "BrowserTabStrip.h"

#include <ZRQtExplore/ZRExploreKey.h>
#include <ZRQtBase/ZRQtPath.h>

#include <QPointer>

class MavrelBrowseOptionsBar;
class MavrelBrowserController;
class MavrelCommonObjectModel;
class MavrelGraphicsView;
class QLayout;
class QWidget;

class BrowserPanel {
 public:
  // Lays the tabs, then `row` (may be null), the breadcrumbs and the view out in the
  // owner, which must have no layout yet.
  BrowserPanel(QWidget* owner, QLayout* row);
  // The controller goes before the tabs: its pages point at the tabs' models.
  ~BrowserPanel();

  BrowserTabStrip* tabs() const { return mTabs; }
  MavrelBrowseOptionsBar* bar() const { return mBar; }
  MavrelGraphicsView* view() const { return mView; }
  MavrelBrowserController* controller() const { return mController; }
  // Deletes the old controller and keeps the new one as the owner's child, with the
  // columns of the column mode.
  void setController(MavrelBrowserController* controller, int32_t columnMode);
  // The tab takes the model (see BrowserTabStrip::addTab).
  bool addModel(MavrelCommonObjectModel* model, int32_t id, bool showsCategories, bool isExtras,
                const ZRQtPath& name, const ZRExploreKey& rootKey);
  // Empties the grid and the breadcrumbs, then deletes the tabs and their models.
  void clearModels();
  // The number of the first tab; -1 without tabs.
  int32_t firstTab() const;
  // A column mode of 1 to 3 for the value; whether it differs from `current`.
  static bool clampColumnMode(int32_t& mode, int32_t current);

 private:
  void rebuildBreadcrumbs();

  QWidget* mOwner;
  BrowserTabStrip* mTabs;
  MavrelBrowseOptionsBar* mBar;
  MavrelGraphicsView* mView;
  QPointer<MavrelBrowserController> mController;
};
