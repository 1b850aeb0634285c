// Which crumbs the options bar shows for the view in force: the strategy's own, the
// location's by type, a smart album's name, and the photo's title of the detail or compare
// view after them.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"

#include "BRBreadcrumbMgr.h"
#include "BRViewBreadcrumbs.h"

#include <ZRWidgets/MavrelBrowseOptionsBar.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A strategy that builds its own crumb ("Drives") when told to, else leaves it to the caller.
class CrumbStrategy : public IBRViewStrategy {
 public:
  bool ownCrumbs = false;
  bool changeViewTypes(const ZRExploreSearchParams&, BRFilterUserPerspective, BRViewStrategyType&) override {
    return false;
  }
  bool changeViewTypes(ZRExploreSearchNode*, BRFilterUserPerspective, BRViewStrategyType&) override { return false; }
  void search(const ZRExploreSearchParams&, BRFilterUserPerspective) override {}
  void searchAdvanced(ZRExploreSearchNode*, BRFilterUserPerspective) override {}
  bool buildBreadcrumbs(BRBreadcrumbMgr* manager) override {
    if (!ownCrumbs) return false;
    manager->addJumpItemSlot(true, ZRExploreKey(), QStringLiteral("Drives"));
    return true;
  }
};

struct Fixture {
  QApplication* app = apptest::App();  // before the bar
  MavrelBrowseOptionsBar bar;
  CrumbStrategy strategy;
  bool hasStrategy = true;
  BRViewStrategyType type = kBRViewStrategyNone;
  QString smartAlbumName;
  bool detail = false;
  bool compare = false;
  int managersMade = 0;
  std::unique_ptr<BRBreadcrumbMgr> manager;
  std::unique_ptr<BRViewBreadcrumbs> crumbs;

  Fixture() {
    BRViewBreadcrumbs::View view;
    view.strategy = [this]() -> IBRViewStrategy* { return hasStrategy ? &strategy : nullptr; };
    view.type = [this] { return type; };
    view.key = [] { return ZRExploreKey(); };
    view.smartAlbumName = [this] { return smartAlbumName; };
    view.detailView = [this] { return detail; };
    view.compareView = [this] { return compare; };
    crumbs = std::make_unique<BRViewBreadcrumbs>(std::move(view), [this] {
      ++managersMade;
      manager = std::make_unique<BRBreadcrumbMgr>(BRServices(apptest::context()), nullptr, &bar);
      manager->setDetailViewFunc([this](ZRExploreKey&, QString& title) {
        title = QStringLiteral("detail title");
        return detail;
      });
      manager->setCompareViewFunc([this](ZRExploreKey&, QString& title) {
        title = QStringLiteral("compare title");
        return compare;
      });
      return manager.get();
    });
  }
  QStringList names() const {
    QStringList out;
    for (const auto& crumb : bar.breadcrumbs()) out << crumb.first;
    return out;
  }
};

TEST(browse_view_breadcrumbs, RebuildFollowsTheViewInForce) {
  struct Case {
    const char* name;
    bool ownCrumbs;
    BRViewStrategyType type;
    const char* smartAlbum;
    bool detail;
    bool compare;
    QStringList crumbs;  // after a first crumb "Old" was shown
    const char* text;
  };
  const Case cases[] = {
      {"strategy's own", true, kBRViewStrategyFolder, "", false, false, {"Drives"}, ""},
      {"search by type", false, kBRViewStrategySearch, "", false, false, {"Search Results"}, ""},
      {"smart album by name", false, kBRViewStrategySmartAlbum, "Best", false, false, {"Best"}, ""},
      // Without its name a smart album leaves the crumbs shown before, and adds no title.
      {"smart album unnamed", false, kBRViewStrategySmartAlbum, "", true, false, {"Old"}, ""},
      // A type the manager has no crumbs for leaves them too, but the photo's title follows.
      {"no crumbs by type", false, kBRViewStrategyNone, "", true, false, {"Old"}, "detail title"},
      {"detail title", true, kBRViewStrategyFolder, "", true, false, {"Drives"}, "detail title"},
      {"compare title", false, kBRViewStrategySearch, "", false, true, {"Search Results"}, "compare title"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.bar.addBreadcrumb(QStringLiteral("Old"), ZRExploreKey());
    f.strategy.ownCrumbs = c.ownCrumbs;
    f.type = c.type;
    f.smartAlbumName = QString::fromUtf8(c.smartAlbum);
    f.detail = c.detail;
    f.compare = c.compare;
    f.crumbs->rebuild();
    EXPECT_EQ(c.crumbs, f.names());
    EXPECT_EQ(QString::fromUtf8(c.text), f.bar.text());
    EXPECT_EQ(1, f.managersMade);
  }
}

TEST(browse_view_breadcrumbs, NothingIsBuiltWithoutAStrategy) {
  Fixture f;
  f.hasStrategy = false;
  f.type = kBRViewStrategySearch;
  f.detail = true;
  f.bar.addBreadcrumb(QStringLiteral("Old"), ZRExploreKey());
  f.crumbs->rebuild();
  f.crumbs->buildForStrategy(ZRExploreKey());
  f.crumbs->buildForSmartAlbum(QStringLiteral("Best"));
  EXPECT_EQ(QStringList{"Old"}, f.names());
  EXPECT_TRUE(f.bar.text().isEmpty());
  // The manager is made on first use only, and once.
  EXPECT_EQ(0, f.managersMade);
  EXPECT_EQ(f.crumbs->manager(), f.crumbs->manager());
  EXPECT_EQ(1, f.managersMade);
}

TEST(browse_view_breadcrumbs, SmartAlbumAndStrategyBuildsAddTheViewTitle) {
  Fixture f;
  f.type = kBRViewStrategySmartAlbum;
  f.compare = true;
  f.crumbs->buildForSmartAlbum(QStringLiteral("Recent"));
  EXPECT_EQ(QStringList{"Recent"}, f.names());
  EXPECT_EQ(QStringLiteral("compare title"), f.bar.text());

  f.compare = false;
  f.detail = true;
  f.type = kBRViewStrategySearch;
  f.crumbs->buildForStrategy(ZRExploreKey());
  EXPECT_EQ(QStringList{"Search Results"}, f.names());
  EXPECT_EQ(QStringLiteral("detail title"), f.bar.text());
}

TEST(browse_view_breadcrumbs, JumpToParentDropsTheLastCrumb) {
  Fixture f;
  f.bar.addBreadcrumb(QStringLiteral("home"), ZRExploreKey());
  f.bar.addBreadcrumb(QStringLiteral("Pictures"), ZRExploreKey());
  f.crumbs->jumpToParent();
  EXPECT_EQ(QStringList{"home"}, f.names());
}

}  // namespace
