// The pointing tools of the core view: the centering ratio and the eyedropper's 3 x 3 mean,
// at the photo's edge, beside it, and when rendering fails.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"
#include "KLPointingToolCtrlr2.h"
#include "KLRetouchToolCtrlrBase2.h"
#include "KLToolFactory.h"
#include "KLToolManager.h"
#include "ZRTestSupport.h"

#include "../../../frameworks/qtcore/view/tests/ViewTestSupport.h"

#include <TestKit/FakeDoc.h>
#include <TestKit/FakeHost.h>

#include <ZRWidgets/MavrelToolOptionsBar.h>

#include <ZRQtView/ZRCoreViewController.h>

#include <ZRCore/ZRImage.h>

#include <QMouseEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// QSignalSpy keeps signal arguments as QVariant, and reading a ZRColor back with value<ZRColor>()
// needs this declaration.
Q_DECLARE_METATYPE(ZRColor)

namespace {

constexpr ZRRectF kPhoto{0, 0, 100, 80};

// A 100 x 80 photo shown at 100 % in the middle of an 800 x 600 view.
struct PointingFixture {
  // The photo is smaller than the view and sits centred, with its corner at ((800 - 100) / 2, (600
  // - 80) / 2) = (350, 260). Points somewhat outside the photo therefore still lie inside the
  // view.
  PointingFixture() : provider(new viewtest::FakeProvider(kPhoto)), controller(new ZRCoreViewController()) {
    apptest::App();
    controller->setViewSize(QSize(800, 600));
    controller->setDataProvider(provider, true);
    doc.setViewController(controller);
  }
  // As in any teardown of a view here, renders end first and the document drops the controller
  // before both are destroyed.
  ~PointingFixture() {
    viewtest::waitForRenders(controller);
    doc.setViewController(nullptr);
  }
  // The view point over a point of the photo.
  QPointF over(float x, float y) {
    // With the photo centred at 100 %, photo point (50, 40) comes out at view point (400, 300).
    // Negative photo coordinates work too and give points beside the photo.
    const ZRPointF local = controller->worldToLocal(ZRPointF{x, y});
    return QPointF(local.x, local.y);
  }
  // The caller's function passes the event on to its own tool type. The event lives on the stack,
  // so the function must be done with it when it returns.
  void mouse(KLToolCtrlr2* tool, QEvent::Type type, QPointF at, const std::function<void(QMouseEvent*)>& handle) {
    QMouseEvent event(type, at, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    (void)tool;
    handle(&event);
  }
  viewtest::Ref<viewtest::FakeProvider> provider;
  viewtest::Ref<ZRCoreViewController> controller;
  FakeDoc doc;
};

// Replaces the photo's rectangle, by which the tool divides, so that a case can give it an extent
// of zero without a different view or provider.
class TestCentering : public KLCenteringToolCtrlr2 {
 public:
  // To be set before the first event, as the tool asks for it through the override below.
  ZRRectF photo = kPhoto;

 protected:
  ZRRectF photoRectAt100() const override { return photo; }
};

// The ratio is the photo point divided by the photo's size and is not clamped: a drag to x = -20
// on a photo 100 wide gives -0.2.
TEST(hbx_tools_Pointing, CenteringReportsFractionsOfThePhoto) {
  PointingFixture f;
  struct Case {
    const char* name;
    ZRRectF photo;
    std::vector<std::pair<QEvent::Type, ZRPointF>> events;  // photo points
    // Expected from the press and from each move while the button is down.
    std::vector<std::pair<float, float>> changing;
    // Expected from the release alone. In the drag case it ends at (-30, 60), so -30 / 100 = -0.3
    // and 60 / 80 = 0.75, and no further changing signal comes with it.
    std::vector<std::pair<float, float>> changed;
  } cases[] = {
      {"click at the centre",
       kPhoto,
       {{QEvent::MouseButtonPress, {50, 40}}, {QEvent::MouseButtonRelease, {50, 40}}},
       {{0.5f, 0.5f}},
       {{0.5f, 0.5f}}},
      {"drag to the left of the photo",
       kPhoto,
       {{QEvent::MouseButtonPress, {25, 20}}, {QEvent::MouseMove, {-20, 20}}, {QEvent::MouseButtonRelease, {-30, 60}}},
       {{0.25f, 0.25f}, {-0.2f, 0.25f}},
       {{-0.3f, 0.75f}}},
      {"moves and a release without a press", kPhoto,
       {{QEvent::MouseMove, {50, 40}}, {QEvent::MouseButtonRelease, {50, 40}}}, {}, {}},
      {"a photo without extent gives nothing", ZRRectF{0, 0, 0, 80},
       {{QEvent::MouseButtonPress, {50, 40}}, {QEvent::MouseButtonRelease, {50, 40}}}, {}, {}},
  };
  // Each case gets its own tool and spies, so neither a press nor a signal count carries over from
  // the case before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* tool = new TestCentering();
    // Must come before the events: a width of 0 would otherwise never reach the division that the
    // last case is about.
    tool->photo = c.photo;
    ASSERT_EQ(0, tool->Init(nullptr, nullptr, nullptr, &f.doc));
    QSignalSpy changing(tool, &KLCenteringToolCtrlr2::centerPointChanging);
    QSignalSpy changed(tool, &KLCenteringToolCtrlr2::centerPointChanged);
    for (const auto& [type, at] : c.events)
      f.mouse(tool, type, f.over(at.x, at.y), [tool](QMouseEvent* e) { tool->handleMouseEvent(e); });
    // The counts are asserted first because the loop below indexes the recorded signals; a missing
    // one would be read out of range.
    ASSERT_EQ(int(c.changing.size()), changing.count());
    for (size_t i = 0; i < c.changing.size(); ++i) {
      EXPECT_NEAR(c.changing[i].first, changing.at(int(i)).at(0).toFloat(), 1e-4);
      EXPECT_NEAR(c.changing[i].second, changing.at(int(i)).at(1).toFloat(), 1e-4);
    }
    ASSERT_EQ(int(c.changed.size()), changed.count());
    for (size_t i = 0; i < c.changed.size(); ++i) {
      EXPECT_NEAR(c.changed[i].first, changed.at(int(i)).at(0).toFloat(), 1e-4);
      EXPECT_NEAR(c.changed[i].second, changed.at(int(i)).at(1).toFloat(), 1e-4);
    }
    tool->Release();
  }
}

// Renders a pattern, or fails as told, and counts what it was asked.
class TestDropper : public KLEyeDropperToolCtrlr2 {
 public:
  // kUniform and kPattern deliver pixels, kCancel and kFail return a code without an image, and
  // kWrongBounds delivers an image that lies elsewhere than the rectangle asked for.
  enum Mode { kUniform, kPattern, kCancel, kFail, kWrongBounds };
  Mode mode = kUniform;
  // Every request is noted, failing ones included, so a test can tell a pick that was not tried
  // from one that failed.
  std::vector<ZRRect> asked;

  // The pattern: red = x / 100, green = y / 100, blue 0.5.
  static float red(int x) { return float(x) / 100.0f; }
  // The tests compute their expected means from red() and green() too, so pattern and expectation
  // can't drift apart.
  static float green(int y) { return float(y) / 100.0f; }

 protected:
  ZRRectF photoRectAt100() const override { return kPhoto; }
  // On success the caller receives a newly created image and has to release it; the image count at
  // the end of the eyedropper test depends on that. On failure the pointer stays null.
  int32_t renderPhotoRect(ZRRect rect, __ZRImage*& image) override {
    asked.push_back(rect);
    image = nullptr;
    // 1007 stands for a cancel and 1002 for a real failure; the test expects the tool to log the
    // second and pass over the first.
    if (mode == kCancel) return 1007;
    if (mode == kFail) return 1002;
    // For the 3 x 3 asked at x = 49 the image covers x = 99 to 101. It shares no pixel with the
    // request, so there is nothing to average although the call succeeds.
    const ZRRect bounds = mode == kWrongBounds ? ZRRect{rect.x + 50, rect.y + 50, rect.width, rect.height} : rect;
    EXPECT_EQ(0, ZRImageCreateWithParams2(bounds, 32, 3, ZRColorSpaceType(0), 0, ZRImageDataSourceType(1), &image));
    std::vector<float> pixels;
    // Row by row and left to right, the order in which the write below reads the buffer.
    for (int y = bounds.y; y < bounds.y + bounds.height; ++y)
      for (int x = bounds.x; x < bounds.x + bounds.width; ++x) {
        // Colours follow the photo's coordinates, not the position inside the block, so a pick
        // from a shifted block gives a different mean.
        if (mode == kPattern) pixels.insert(pixels.end(), {red(x), green(y), 0.5f});
        else pixels.insert(pixels.end(), {0.2f, 0.4f, 0.6f});
      }
    // The row length is in bytes: three channels of four-byte floats, so 36 for a block three
    // pixels wide.
    EXPECT_EQ(0, ZRImageWrite2(image, bounds, 0, -1, pixels.data(), bounds.width * 3 * 4, 0));
    return 0;
  }
};

// One tool goes through all stages, and the colour picked at the corner is the one that the later
// stages must leave alone.
TEST(hbx_tools_Pointing, EyedropperAveragesTheThreeByThreeInsideThePhoto) {
  PointingFixture f;
  auto* tool = new TestDropper();
  ASSERT_EQ(0, tool->Init(nullptr, nullptr, nullptr, &f.doc));
  // The spies below need the type known under the name used in the signals, so this has to run
  // before they are made.
  qRegisterMetaType<ZRColor>("ZRColor");
  QSignalSpy changing(tool, &KLEyeDropperToolCtrlr2::colorSelectedChanging);
  QSignalSpy selected(tool, &KLEyeDropperToolCtrlr2::colorSelected);
  const auto handle = [tool](QMouseEvent* e) { tool->handleMouseEvent(e); };
  // Taken before the first pick, so the comparison at the end covers the images of every stage.
  const int imagesBefore = ZRImageGetTotalImages();

  // A uniform 3 x 3: trunc(c x 255 + 0.5).
  f.mouse(tool, QEvent::MouseButtonPress, f.over(50.5f, 40.5f), handle);
  ASSERT_EQ(1, changing.count());
  ZRColor picked = tool->color();
  // 0.2 x 255 + 0.5 = 51.5, cut to 51; in the same way 0.4 gives 102 and 0.6 gives 153.
  EXPECT_EQ(51, picked.red());
  EXPECT_EQ(102, picked.green());
  EXPECT_EQ(153, picked.blue());
  // The point (50.5, 40.5) lies in pixel (50, 40), so the block starts one column to the left, at
  // 49, and ends at 51.
  EXPECT_EQ(49, tool->asked.back().x);
  EXPECT_EQ(3, tool->asked.back().width);
  f.mouse(tool, QEvent::MouseButtonRelease, f.over(50.5f, 40.5f), handle);
  EXPECT_EQ(1, selected.count());

  // At the photo's corner only the 2 x 2 inside count.
  tool->mode = TestDropper::kPattern;
  // Around pixel (0, 0) the block would run from -1 to 1 both ways; cut to the photo, 0 and 1
  // remain.
  f.mouse(tool, QEvent::MouseButtonPress, f.over(0.5f, 0.5f), handle);
  const ZRRect corner = tool->asked.back();
  EXPECT_EQ(0, corner.x);
  EXPECT_EQ(0, corner.y);
  EXPECT_EQ(2, corner.width);
  EXPECT_EQ(2, corner.height);
  // Red changes with x alone, so the mean of the two columns is also the mean of the four pixels:
  // 0.005, and 0.005 x 255 + 0.5 = 1.775 becomes 1. Green works the same way with the rows.
  const float meanRed = (TestDropper::red(0) + TestDropper::red(1)) / 2;
  const float meanGreen = (TestDropper::green(0) + TestDropper::green(1)) / 2;
  EXPECT_EQ(int(std::trunc(meanRed * 255 + 0.5f)), tool->color().red());
  EXPECT_EQ(int(std::trunc(meanGreen * 255 + 0.5f)), tool->color().green());
  f.mouse(tool, QEvent::MouseButtonRelease, f.over(0.5f, 0.5f), handle);
  // Red and green are 1 here, far from the 51 and 102 of the uniform block, so a pick wrongly
  // taken later would show.
  const ZRColor held = tool->color();

  // Beside the photo: no pick, and the release repeats the colour held.
  const int changingBefore = changing.count();
  const size_t askedBefore = tool->asked.size();
  f.mouse(tool, QEvent::MouseButtonPress, f.over(-10, -10), handle);
  EXPECT_EQ(changingBefore, changing.count());
  // The point is turned down before any rendering is asked for, not after.
  EXPECT_EQ(askedBefore, tool->asked.size());
  f.mouse(tool, QEvent::MouseButtonRelease, f.over(-10, -10), handle);
  // The signal still carries a colour, although this press and release picked none.
  const ZRColor repeated = selected.last().at(0).value<ZRColor>();
  EXPECT_EQ(held.red(), repeated.red());
  EXPECT_EQ(held.green(), repeated.green());

  // Failed picks say nothing, keep the colour and let every rendered image go; only a
  // failure other than a cancel is logged.
  struct Case {
    const char* name;
    TestDropper::Mode mode;
    int logged1002;
  } cases[] = {
      {"cancelled", TestDropper::kCancel, 0},
      {"render failed", TestDropper::kFail, 1},
      {"nothing counted", TestDropper::kWrongBounds, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tool->mode = c.mode;
    // A new capture for each case, so the counts below start from nothing.
    zrtest::LogCapture log;
    const int before = changing.count();
    f.mouse(tool, QEvent::MouseButtonPress, f.over(50.5f, 40.5f), handle);
    f.mouse(tool, QEvent::MouseButtonRelease, f.over(50.5f, 40.5f), handle);
    EXPECT_EQ(before, changing.count());
    // The image with the wrong bounds holds 0.2, which would give 51 if its pixels were counted;
    // the held colour has 1.
    EXPECT_EQ(held.red(), tool->color().red());
    // The count spans press and release together, so a failed render is logged once for the whole
    // click.
    EXPECT_EQ(c.logged1002, log.events(1002));
    EXPECT_EQ(0, log.events(1007));
  }
  // Checked while the tool still exists: it must not hold on to a rendered image until its own
  // end.
  EXPECT_EQ(imagesBefore, ZRImageGetTotalImages());
  tool->Release();
}

TEST(hbx_tools_Pointing, TheFactoryMakesThePointingTools) {
  apptest::App();
  HBXToolCtrlrBase* centering = KLToolFactory::create(kHBXPreviewerToolCentering2, KLToolServices(apptest::context()));
  HBXToolCtrlrBase* dropper = KLToolFactory::create(kHBXPreviewerToolEyeDropper2, KLToolServices(apptest::context()));
  EXPECT_NE(nullptr, dynamic_cast<KLCenteringToolCtrlr2*>(centering));
  EXPECT_NE(nullptr, dynamic_cast<KLEyeDropperToolCtrlr2*>(dropper));
  // The checks above let the test go on after a failure, so either pointer may be null here.
  if (centering) centering->Release();
  if (dropper) dropper->Release();
}

}  // namespace

namespace {

// A bar that only notes when its tool is switched in and out.
class OrderingBar : public MavrelToolOptionsBar {
 public:
  // The log is borrowed, so it must outlive the bar; the test declares it before its bars for that
  // reason.
  OrderingBar(QStringList* log, QString name) : mLog(log), mName(std::move(name)) {}
  void orderIn() override { *mLog << mName + QStringLiteral(" in"); }
  void orderOut() override { *mLog << mName + QStringLiteral(" out"); }

 private:
  QStringList* mLog;
  QString mName;
};

TEST(hbx_tools_Pointing, SwitchingToolsOrdersTheirOptionsBarsOutAndIn) {
  PointingFixture f;
  FakeHost host;
  KLToolManager* manager = new KLToolManager(kHBXPreviewerCoreView, KLToolServices(apptest::context()));
  manager->Init(nullptr, &host, &f.doc);
  QStringList log;
  OrderingBar centeringBar(&log, QStringLiteral("centering"));
  OrderingBar dropperBar(&log, QStringLiteral("dropper"));
  // The manager hands out the tool it later switches to, so a bar set on this pointer is the one
  // that gets ordered. The test does not release the tools, just the manager.
  auto* centering = dynamic_cast<KLToolCtrlr2*>(manager->GetTool(kHBXPreviewerToolCentering2));
  auto* dropper = dynamic_cast<KLToolCtrlr2*>(manager->GetTool(kHBXPreviewerToolEyeDropper2));
  ASSERT_NE(nullptr, centering);
  ASSERT_NE(nullptr, dropper);
  centering->setOptionBar(&centeringBar);
  dropper->setOptionBar(&dropperBar);
  manager->SetCurrentTool(kHBXPreviewerToolCentering2, 0);
  manager->SetCurrentTool(kHBXPreviewerToolEyeDropper2, 0);
  dropper->setOptionBar(nullptr);  // a tool without a bar switches out quietly
  manager->SetCurrentTool(kHBXPreviewerToolCentering2, 0);
  // The second switch takes the old bar out before the new one comes in. The third has no "dropper
  // out", since that bar was taken away beforehand.
  EXPECT_EQ((QStringList{"centering in", "centering out", "dropper in", "centering in"}), log);
  // The bars are locals of the test, so the tool must give up its pointer before the manager is
  // released.
  centering->setOptionBar(nullptr);
  manager->Release();
}

// A brush of the core view takes the view's input only while its layer shows, and the
// layer shows while the pointer is over the view: the view's own enter, move and leave
// must reach the tool manager.
TEST(hbx_tools_Pointing, TheCurrentBrushShowsAndTakesTheViewsInputWhileThePointerIsOverIt) {
  PointingFixture f;
  FakeHost host;
  KLToolManager* manager = new KLToolManager(kHBXPreviewerCoreView, KLToolServices(apptest::context()));
  manager->Init(nullptr, &host, &f.doc);
  manager->setViewController(f.controller.get());  // as the document hands it its view
  auto* brush = dynamic_cast<KLRetouchToolCtrlrBase2*>(manager->GetTool(kHBXPreviewerToolBlemishBrush2));
  ASSERT_NE(nullptr, brush);
  manager->SetCurrentTool(kHBXPreviewerToolBlemishBrush2, 0);
  // Being the current tool is not enough for the layer to show.
  EXPECT_FALSE(brush->IsVisible()) << "the pointer is elsewhere";
  const QPointF inside = f.over(50, 40);
  QMouseEvent press(QEvent::MouseButtonPress, inside, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  // Sent to the view's own handler, not to the brush, so the whole way through the tool manager is
  // tested. With the layer hidden the press must not start a stroke.
  f.controller->mousePressEvent(&press);
  EXPECT_FALSE(brush->strokeActive());

  QEvent enter(QEvent::Enter);
  f.controller->enterEvent(&enter);
  EXPECT_TRUE(brush->IsVisible());
  // The same press as before; the one thing that has changed is that the pointer has entered.
  f.controller->mousePressEvent(&press);
  EXPECT_TRUE(brush->strokeActive()) << "the press reached the brush";
  QEvent leave(QEvent::Leave);
  f.controller->leaveEvent(&leave);
  // The layer hides even though the stroke begun above was not ended by a release.
  EXPECT_FALSE(brush->IsVisible());
  // A pointer that moves in without an enter (a window switch) shows it as well.
  QMouseEvent move(QEvent::MouseMove, inside, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  // No button is held, so this is a plain hover and not a drag.
  f.controller->mouseMoveEvent(&move);
  EXPECT_TRUE(brush->IsVisible());
  // The controller belongs to the fixture and outlives the manager, so the link between them is
  // cut first.
  manager->setViewController(nullptr);
  manager->Release();
}

}  // namespace
