// BRInfoNavigatorControl: the browse module's page of the window's navigator pane. Its info
// tab shows the facts of the photo the browse views point at (name, camera, dimensions, file
// size); the navigator, loupe and histogram tabs show their "coming soon" note, since the
// browse views feed none of them. The page is made by the first set-up and lives in the
// window's navigator until shut-down. Main thread.
#pragma once

#include "BRServices.h"

#include <ZRQtExplore/ZRExploreKey.h>

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>

class BRDetailViewController;
class BRGridController;
class BRModelAdaptor;
class HBXHost;
class MavrelNavigatorLoupeControlsWidget;

class BRInfoNavigatorControl : public QObject {
  Q_OBJECT

 public:
  // What the page reads of the module; each answers now, when asked.
  struct Module {
    std::function<BRModelAdaptor*()> model;
    std::function<BRGridController*()> grid;
    std::function<BRDetailViewController*()> detailView;  // null before start-up
    std::function<bool()> isDetailView;
    std::function<ZRExploreKey()> detailKey;  // the detail view's photo
  };
  // `host` may be null, or show no navigator: every step is quiet then.
  BRInfoNavigatorControl(HBXHost* host, const BRServices& services, Module module);

  // Made by the first set-up. `infoOnly` (grid and compare view) leaves the info tab alone
  // and selects it, keeping the tab last chosen for the photo view in the settings.
  void setupInfoNavigator(bool infoOnly);
  // The info tab shows the photo's facts; emptied for a key that is no photo.
  void loadInfoNavigator(const ZRExploreKey& key);
  // The Info tab names the photo the view points at: the detail view's, else the grid's
  // most selected one (none without a selection).
  void loadInfoNavigatorForView();
  // The tabs as the other modules' pages have them, and the front back to the page this
  // module took it from.
  void deactivateInfoNavigator();
  // Out of the navigator, its signals disconnected; the page itself stays.
  void teardownInfoNavigator();
  // Shut-down: torn down and deleted, when it was ever made.
  void shutdown();
  void bringBrowseNavigatorToFront();
  // The tab last chosen ("NavigatorModeType").
  void selectNavigatorTabFromSettings();
  MavrelNavigatorLoupeControlsWidget* infoNavigatorWidget() const;
  // The photo whose facts the info tab shows (invalid when none).
  ZRExploreKey infoNavigatorKey() const { return mInfoKey; }

 private:
  HBXHost* const mHost;
  const BRServices mServices;
  Module mModule;
  QPointer<MavrelNavigatorLoupeControlsWidget> mWidget;  // the navigator's once added
  QList<QMetaObject::Connection> mConnections;
  ZRExploreKey mInfoKey;
};
