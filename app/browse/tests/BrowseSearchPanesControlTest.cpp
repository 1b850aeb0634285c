// The filter and metadata panes as the module hands them on: which panes are made, when the
// module is asked for them, and which ones the part deletes itself.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"

#include "BRFilterPane.h"
#include "BRMetaDataPane.h"
#include "BRSearchPanesControl.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QWidget>

namespace {

class browse_search_panes : public ::testing::Test {
 protected:
  void SetUp() override { apptest::App(); }
};

}  // namespace

TEST_F(browse_search_panes, PanesAreMadeOnceAndOnlyThoseNoHostHoldsAreDeletedByThePart) {
  int previewAsks = 0;
  int filterInits = 0;
  int metaInits = 0;
  BRSearchPanesControl::Module module;
  module.host = [] { return nullptr; };
  module.preview = [&]() -> BRPreview* {
    ++previewAsks;
    return nullptr;
  };
  module.filterPaneExpanded = [] { return true; };
  module.metaDataPaneExpanded = [] { return true; };
  module.initializeFilterPane = [&](BRFilterPane*) { ++filterInits; };
  module.initializeMetaDataPane = [&](BRMetaDataPane*) { ++metaInits; };
  module.keepWhileActive = [](const QMetaObject::Connection&) {};
  BRSearchPanesControl panes(BRSearchServices(apptest::context()), module);
  // Made at start-up, not with the part.
  EXPECT_EQ(nullptr, panes.filterPane());
  EXPECT_EQ(nullptr, panes.metaDataPane());
  EXPECT_EQ(0, previewAsks);

  panes.setup();
  QPointer<BRFilterPane> filters = panes.filterPane();
  QPointer<BRMetaDataPane> metadata = panes.metaDataPane();
  ASSERT_NE(nullptr, filters);
  ASSERT_NE(nullptr, metadata);
  EXPECT_EQ(1, previewAsks);
  panes.setup();
  EXPECT_EQ(filters.data(), panes.filterPane());
  EXPECT_EQ(metadata.data(), panes.metaDataPane());
  EXPECT_EQ(1, filterInits);
  EXPECT_EQ(1, metaInits);
  EXPECT_EQ(1, previewAsks);

  // Without a host nothing is shown, and nothing goes wrong either way.
  panes.show(true);
  panes.show(false);

  // The metadata pane in a panel of the host: the host's; the filter pane the part's.
  QWidget host;
  metadata->setParent(&host);
  panes.deleteUnshownPanes();
  EXPECT_EQ(nullptr, filters);
  EXPECT_EQ(nullptr, panes.filterPane());
  ASSERT_NE(nullptr, metadata);
  EXPECT_EQ(metadata.data(), panes.metaDataPane());
}
