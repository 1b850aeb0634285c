// BRViewBreadcrumbs: decides which crumbs the options bar shows for the view in force, and
// when: the current strategy's own crumbs when it builds them, else the location's (a smart
// album by its name), then the photo of the detail or compare view. The crumbs themselves
// are drawn by BRBreadcrumbMgr, made on first use. Main thread.
#pragma once

#include "BRViewStrategy.h"

#include <ZRQtExplore/ZRExploreKey.h>

#include <QString>

#include <functional>

class BRBreadcrumbMgr;

class BRViewBreadcrumbs {
 public:
  // What the crumbs read of the view in force; each answers now, when asked.
  struct View {
    std::function<IBRViewStrategy*()> strategy;      // null: no location is shown
    std::function<BRViewStrategyType()> type;
    std::function<ZRExploreKey()> key;               // the location shown
    std::function<QString()> smartAlbumName;         // empty without a smart album
    std::function<bool()> detailView;
    std::function<bool()> compareView;
  };
  // `makeManager` is called once, on first use; the caller decides who owns the manager.
  BRViewBreadcrumbs(View view, std::function<BRBreadcrumbMgr*()> makeManager);

  BRBreadcrumbMgr* manager();
  // The crumbs of the location in force, a smart album by the name the location holds.
  void rebuild();
  // The strategy's crumbs for `key` (the location shown when invalid).
  void buildForStrategy(const ZRExploreKey& key);
  void buildForSmartAlbum(const QString& name);
  void jumpToParent();

 private:
  void addViewComponent(BRBreadcrumbMgr* manager);

  View mView;
  std::function<BRBreadcrumbMgr*()> mMakeManager;
  BRBreadcrumbMgr* mManager = nullptr;  // borrowed from its owner, made on first use
};
