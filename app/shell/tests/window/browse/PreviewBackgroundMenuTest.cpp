// View > Preview Background Color chosen in the menu bar paints the ground around the photo
// in Browse's Photo and Compare views, Develop and Effects: what the X server shows of the
// view's corner (the photo is a small one, shown at 100 % in the middle) takes the colour.
#include "ModulePlacesSupport.h"

namespace {

using modplaces::Place;
using modplaces::placeName;

// The largest picture view shown: the Photo view, a Compare cell or the editing view.
ZRCoreView* largestView() {
  ZRCoreView* best = nullptr;
  wintest::find<ZRCoreView>([&](ZRCoreView* view) {
    if (best == nullptr || view->width() * view->height() > best->width() * best->height()) best = view;
    return false;
  });
  return best;
}

// The luminance of the view's top-left corner as shown.
double cornerLuminance() {
  ZRCoreView* view = largestView();
  if (view == nullptr) return -1;
  return wintest::meanLuminance(wintest::screenOf(view), QRect(2, 2, 12, 12));
}

class PreviewBackgroundMenu : public modplaces::PlacesTest, public ::testing::WithParamInterface<Place> {};

TEST_P(PreviewBackgroundMenu, PaintsTheGroundAroundThePhoto) {
  ASSERT_TRUE(reach(GetParam())) << "could not reach " << placeName(GetParam());
  wintest::settle(500);
  const QString submenu = QStringLiteral("Preview Background Color");
  struct Step {
    const char* entry;
    double low, high;
  };
  for (const Step& step : {Step{"White", 240, 256}, Step{"Black", -1, 8}, Step{"Light Gray", 110, 150}}) {
    ASSERT_TRUE(wintest::menu({QStringLiteral("View"), submenu, QString::fromLatin1(step.entry)}));
    double seen = -1;
    EXPECT_TRUE(wintest::waitUntil([&] {
      seen = cornerLuminance();
      return seen > step.low && seen < step.high;
    }, 5000)) << step.entry << ": the corner's luminance is " << seen;
    shot(QString::fromLatin1(step.entry));
  }
}

INSTANTIATE_TEST_SUITE_P(PictureViews, PreviewBackgroundMenu,
                         ::testing::Values(Place::BrowsePhoto, Place::BrowseCompare, Place::Develop, Place::Effects),
                         [](const ::testing::TestParamInfo<Place>& info) { return std::string(placeName(info.param)); });

}  // namespace
