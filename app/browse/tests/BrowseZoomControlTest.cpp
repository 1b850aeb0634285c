// The browse slider on its own, over a fake module: it reads the view shown and the fit
// magnification when it is asked, not when it is made, and it steps and stores by view.
#include "AppTestSupport.h"

#include "BRZoomControl.h"
#include "KLSettings.h"

#include <gtest/gtest.h>

#include <QList>
#include <QPair>
#include <QSlider>

namespace {

enum class ZoomView { grid, detail, compare };

struct ZoomFixture {
  QApplication* app = apptest::App();  // before the slider
  KLSettings settings;
  QSlider slider;
  ZoomView view = ZoomView::grid;
  int fit = 37;
  QList<QPair<int, float>> zooms;
  BRZoomControl zoom;

  ZoomFixture() : zoom(KLServiceAsk<KLSettings&>::of(settings), module()) {
    zoom.setZoomSlider(&slider);
    zoom.setFitMagnificationProvider([this] { return fit; });
    QObject::connect(&slider, &QSlider::valueChanged, &zoom, &BRZoomControl::onZoomSliderValueChanged);
  }

  BRZoomControl::Module module() {
    BRZoomControl::Module m;
    m.gridView = [this] { return view == ZoomView::grid; };
    m.detailView = [this] { return view == ZoomView::detail; };
    m.compareView = [this] { return view == ZoomView::compare; };
    m.grid = [] { return nullptr; };
    m.zoomRequested = [this](int shown, float mag) { zooms << qMakePair(shown, mag); };
    return m;
  }
  int maximum() const { return BRZoomControl::limitedMagnification() ? 200 : 400; }
};

}  // namespace

TEST(browse_zoom_control, TheViewAndTheFitAreReadWhenAskedNotWhenMade) {
  ZoomFixture f;
  // Made in the grid; the detail view is shown by the time the slider is set up.
  f.view = ZoomView::detail;
  f.settings.setLastPreviewZoomSetting(0.0f);
  f.zoom.initZoomSliderWidget();
  EXPECT_EQ(37, f.slider.minimum());
  EXPECT_EQ(f.maximum(), f.slider.maximum());
  EXPECT_FALSE(f.slider.invertedAppearance());
  EXPECT_EQ(37, f.slider.value());
  EXPECT_EQ((QList<QPair<int, float>>{{1, 0.0f}}), f.zooms);
  // The photo now fits at another magnification: the next report of the view resets the range.
  f.fit = 50;
  f.zoom.updateZoomSliderByMag(1.0f);
  EXPECT_EQ(50, f.slider.minimum());
  EXPECT_EQ(100, f.slider.value());
  EXPECT_EQ(100.0f, f.settings.lastPreviewZoomSetting());
}

TEST(browse_zoom_control, EachViewStepsStoresAndTellsItsOwnWay) {
  struct Case {
    ZoomView view;
    int start;            // the slider's value before the step
    int afterBigger;      // the value after one bigger step
    float storedZoom;     // "LastPreviewZoomSettingV3" after the step (-1: left alone)
    int storedColumns;    // "LastBrowseGridSetting" after the step (-1: left alone)
    QList<QPair<int, float>> told;  // what the views were told after the set-up
  };
  const Case cases[] = {
      // Bigger thumbnails are fewer columns; the grid tells no view.
      {ZoomView::grid, 7, 6, -1.0f, 6, {}},
      {ZoomView::detail, 100, 110, 110.0f, -1, {{1, 1.1f}}},
      // The compare view is told but stores nothing.
      {ZoomView::compare, 100, 110, -1.0f, -1, {{3, 1.1f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.view));
    ZoomFixture f;
    f.view = c.view;
    f.settings.setLastBrowseGridSetting(c.start);
    f.settings.setLastPreviewZoomSetting(static_cast<float>(c.start));
    f.zoom.initZoomSliderWidget();
    f.zooms.clear();
    f.slider.setValue(c.start);
    f.zooms.clear();
    f.settings.setLastBrowseGridSetting(-1);
    f.settings.setLastPreviewZoomSetting(-1.0f);
    ASSERT_TRUE(f.zoom.biggerGridViewThumbnailsPossible());
    f.zoom.onBiggerGridViewThumbnails();
    EXPECT_EQ(c.afterBigger, f.slider.value());
    EXPECT_EQ(c.storedZoom, f.settings.lastPreviewZoomSetting());
    EXPECT_EQ(c.storedColumns, f.settings.lastBrowseGridSetting());
    EXPECT_EQ(c.told, f.zooms);
    // At the bigger end no bigger step is offered, a smaller one is.
    f.slider.setValue(c.view == ZoomView::grid ? f.slider.minimum() : f.slider.maximum());
    EXPECT_FALSE(f.zoom.biggerGridViewThumbnailsPossible());
    EXPECT_TRUE(f.zoom.smallerGridViewThumbnailsPossible());
  }
}

TEST(browse_zoom_control, WithoutASliderNothingIsOfferedOrStored) {
  ZoomFixture f;
  f.zoom.setZoomSlider(nullptr);
  f.settings.setLastBrowseGridSetting(5);
  f.zoom.initZoomSliderWidget();
  f.zoom.setZoomSliderValue(9);
  f.zoom.onBiggerGridViewThumbnails();
  EXPECT_FALSE(f.zoom.biggerGridViewThumbnailsPossible());
  EXPECT_FALSE(f.zoom.smallerGridViewThumbnailsPossible());
  EXPECT_EQ(5, f.settings.lastBrowseGridSetting());
  EXPECT_TRUE(f.zooms.isEmpty());
}
