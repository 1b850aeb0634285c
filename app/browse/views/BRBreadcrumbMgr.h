// BRBreadcrumbMgr: builds the crumbs of the browse options bar for the location in view:
// a folder's path from its volume's mount point down, an album's name, a smart album's
// name or "Search Results", and in the detail and compare views the photo shown and its
// title. The controller decides when. Main thread.
#pragma once

#include "BRViewStrategy.h"
#include "BRServices.h"

#include <ZRQtExplore/ZRExploreKey.h>
#include <ZRQtBase/ZRQtPath.h>
#include <ZRWidgets/MavrelBrowseOptionsBar.h>

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>

#include <functional>

class BRController;

class BRBreadcrumbMgr : public QObject {
  Q_OBJECT

 public:
  // Fills in a view's current key and title; true when the view shows.
  typedef std::function<bool(ZRExploreKey&, QString&)> ViewFunc;

  BRBreadcrumbMgr(const BRServices& services, BRController* controller, MavrelBrowseOptionsBar* bar);

  void setDetailViewFunc(const ViewFunc& func) { mDetailFunc = func; }
  void setCompareViewFunc(const ViewFunc& func) { mCompareFunc = func; }
  MavrelBrowseOptionsBar* bar() const { return mBar; }

  void reset();
  void backOne();
  void updateDetailViewTitle(const QString& title);
  void updateCompareViewTitle(const QString& title);
  // By type: 1 album, 2 folder, 3 search; other types build nothing.
  void buildBreadcrumbs(BRViewStrategyType type, const ZRExploreKey& key);
  void buildFolderBreadcrumbs(const ZRExploreKey& key);
  void buildAlbumBreadcrumbs(const ZRExploreKey& key);
  void buildSearchBreadcrumbs(const ZRExploreKey& key);
  void buildSmartAlbumBreadcrumbs(const QString& name);
  void buildDetailViewComponent();
  void buildCompareViewComponent();

  // The crumbs of a path as (path up to the crumb, component): from the volume's mount
  // point when the path lies on a volume mounted below the root, else from "/".
  static QList<QPair<QString, QString>> crumbPaths(const QString& path, const QString& volumeRoot);

 public slots:
  void addJumpItemSlot(bool clearFirst, const ZRExploreKey& key, QString name);

 private:
  void buildViewComponent(const ViewFunc& func);

  const BRServices mServices;
  BRController* mController;               // borrowed
  QPointer<MavrelBrowseOptionsBar> mBar;   // borrowed
  ViewFunc mDetailFunc;
  ViewFunc mCompareFunc;
};
