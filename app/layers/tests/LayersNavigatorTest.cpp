// The navigator pane: which widget comes to the front for a document, the widget that was
// in front before (kept even when other documents' widgets come and go), and the tab mode
// kept in the settings.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"
#include "LayersTestSupport.h"

#include "KLDoc.h"
#include "KLNavigator.h"
#include "KLSettings.h"

#include <ZRWidgets/MavrelNavigatorLoupeControlsWidget.h>
#include <ZRWidgets/MavrelNavigatorLoupeHeader.h>
#include <ZRWidgets/MavrelStackedWidget.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

class layers_navigator : public ::testing::Test {
 protected:
  void TearDown() override { KLSettings::destroySharedInstance(); }
  // A widget of the document's id (or of `refCon`), added to the pane.
  MavrelNavigatorLoupeControlsWidget* add(int64_t refCon) {
    auto* widget = new MavrelNavigatorLoupeControlsWidget();
    widget->setRefCon(refCon);
    mPane.addWidget(widget);
    return widget;
  }
  QWidget* front() const { return mPane.stack()->currentWidget(); }

  // The application before the pane's widgets.
  struct App {
    App() { apptest::App(); }
  } mApp;
  KLNavigator mPane{KLServiceAsk{apptest::context(), &KLAppContext::settings}};
  MavrelNavigatorLoupeHeader mHeader;
  layerstest::Docs mDocs;
};

TEST_F(layers_navigator, TheWidgetInFrontBeforeComesBackAndAFreshPaneHasNone) {
  mPane.setCurrentToLastSavedWidget();
  EXPECT_EQ(nullptr, front());
  MavrelNavigatorLoupeControlsWidget* a = add(-1);
  MavrelNavigatorLoupeControlsWidget* b = add(-2);
  ASSERT_EQ(a, front());
  mPane.setCurrentWidget(b);
  mPane.setCurrentWidget(b);  // already in front: what was before stays remembered
  mPane.setCurrentToLastSavedWidget();
  EXPECT_EQ(a, front());
  QWidget outsider;
  mPane.setCurrentWidget(&outsider);
  EXPECT_EQ(a, front());
}

TEST_F(layers_navigator, ARemovedWidgetIsNotReplacedByTheOneNowInItsPlace) {
  MavrelNavigatorLoupeControlsWidget* browse = add(-1);
  MavrelNavigatorLoupeControlsWidget* first = add(-2);
  mPane.setCurrentWidget(first);
  mPane.setCurrentWidget(browse);
  ASSERT_EQ(first, mPane.lastSavedWidget());
  // The first document closes and another opens: its widget takes the freed place.
  mPane.removeWidget(first);
  std::unique_ptr<MavrelNavigatorLoupeControlsWidget> gone(first);
  MavrelNavigatorLoupeControlsWidget* second = add(-3);
  ASSERT_EQ(1, mPane.stack()->indexOf(second));
  mPane.setCurrentToLastSavedWidget();
  EXPECT_EQ(browse, front()) << "another document's widget came to the front";
}

TEST_F(layers_navigator, ADocumentsWidgetComesToTheFrontWithTheStoredTab) {
  mPane.setHeader(&mHeader);
  KLDoc* doc = mDocs.numbered(1);
  KLDoc* other = mDocs.numbered(1);
  MavrelNavigatorLoupeControlsWidget* browse = add(-1);
  MavrelNavigatorLoupeControlsWidget* mine = add(doc->docID());
  mHeader.selectTab(kMavrelNavigatorModeNavigator);

  mPane.setCurrentDoc(other);
  EXPECT_EQ(browse, front()) << "no widget of that document: nothing changes";
  EXPECT_EQ(kMavrelNavigatorModeNavigator, mHeader.currentTab());

  // Before any tab was chosen, the info tab.
  mPane.setCurrentDoc(doc);
  EXPECT_EQ(mine, front());
  EXPECT_EQ(mine, mPane.lastSavedWidget());
  EXPECT_EQ(kMavrelNavigatorModeInfo, mHeader.currentTab());
  EXPECT_FALSE(mine->isComingSoonEnabled());

  // The loupe is never stored; the histogram is.
  mPane.onHistogramSelected();
  mPane.onLoupeSelected();
  EXPECT_EQ(kMavrelNavigatorModeHistogram, KLSettings::sharedInstance()->navigatorModeType());
  mHeader.selectTab(kMavrelNavigatorModeNavigator);
  mPane.setCurrentDoc(doc);
  EXPECT_EQ(kMavrelNavigatorModeHistogram, mHeader.currentTab());

  KLSettings::sharedInstance()->setNavigatorModeType(0);
  mHeader.selectTab(kMavrelNavigatorModeNavigator);
  mPane.setCurrentDoc(doc);
  EXPECT_EQ(kMavrelNavigatorModeNavigator, mHeader.currentTab()) << "a stored 0 leaves the header alone";
}

}  // namespace
