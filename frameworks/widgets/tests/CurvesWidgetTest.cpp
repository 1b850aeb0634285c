// The curve editor's signal protocol: drags emit changing steps and one changed step,
// every curve sent is a new object that the editor never touches again, setCurve and
// setCurveType are silent, the end points keep their x, and a channel choice is reported.
// Also the two-colour swatch of the colour-range rows.
#include <ZRWidgets/MavrelColorButton.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelCurvesWidget.h>

#include "support/WidgetsTestSupport.h"

#include <gtest/gtest.h>

#include <QTest>

#include <vector>

namespace {

// The application exists before the fixture's widgets.
struct WithApp {
  WithApp() { widgetstest::App(); }
};

class CurvesWidgetTest : public ::testing::Test, private WithApp {
 protected:
  void SetUp() override {
    editor.resize(220, 260);
    editor.show();
    QCoreApplication::processEvents();
    connect();
  }
  void TearDown() override {
    for (ZRBezierCurve* curve : kept) curve->Release();
  }

  void connect() {
    QObject::connect(&editor, &MavrelCurvesWidget::curveChanging, [this](ZRBezierCurveType type, ZRBezierCurve* curve) {
      changing.push_back(type);
      curve->AddRef();
      kept.push_back(curve);
    });
    QObject::connect(&editor, &MavrelCurvesWidget::curveChanged, [this](ZRBezierCurveType type, ZRBezierCurve* curve) {
      changed.push_back(type);
      curve->AddRef();
      kept.push_back(curve);
    });
    QObject::connect(&editor, &MavrelCurvesWidget::curveTypeChanged,
                     [this](ZRBezierCurveType type) { types.push_back(type); });
  }
  // A point of the area from curve coordinates (0 .. 1, y down).
  QPoint at(float x, float y) const {
    QWidget* area = editor.curveArea();
    return QPoint(4 + int(x * (area->width() - 8)), 4 + int(y * (area->height() - 8)));
  }
  static ZRPointF slot(const ZRBezierCurve* curve, int index) { return curve->pointAt(index); }

  MavrelCurvesWidget editor;
  std::vector<ZRBezierCurveType> changing, changed, types;
  std::vector<ZRBezierCurve*> kept;  // one reference each
};

TEST_F(CurvesWidgetTest, DragEmitsStepsThenOneCommitWithCurvesItNeverTouchesAgain) {
  QWidget* area = editor.curveArea();
  // A new point in the middle, dragged upwards in three steps.
  QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, at(0.5f, 0.5f));
  for (float y : {0.45f, 0.4f, 0.3f}) {
    QMouseEvent move(QEvent::MouseMove, at(0.5f, y), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area, &move);
  }
  QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, at(0.5f, 0.3f));
  ASSERT_EQ(4u, changing.size());  // the new point, then three moves
  ASSERT_EQ(1u, changed.size());
  EXPECT_EQ(kZRBezierCurveComposite, changed[0]);
  ZRBezierCurve* committed = kept.back();
  EXPECT_NE(editor.curve(kZRBezierCurveComposite), committed);
  EXPECT_NEAR(0.3f, slot(committed, 5).y, 0.02f);
  EXPECT_LT(committed->curveAt(0.5f), 0.35f);  // the curve rose in the middle
  const ZRBezierCurve before(*committed);

  // A second drag of the same point changes the editor's curve, not the one it sent.
  QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, at(0.5f, 0.3f));
  QMouseEvent move(QEvent::MouseMove, at(0.5f, 0.8f), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(area, &move);
  QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, at(0.5f, 0.8f));
  EXPECT_EQ(2u, changed.size());
  EXPECT_TRUE(before == *committed);
  EXPECT_NEAR(0.8f, slot(editor.curve(kZRBezierCurveComposite), 5).y, 0.02f);

  // A press and release without a move commits nothing.
  QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, at(0.5f, 0.8f));
  EXPECT_EQ(2u, changed.size());
}

TEST_F(CurvesWidgetTest, EndPointsMoveOnlyUpAndDownAndMiddlePointsStayBetweenNeighbours) {
  QWidget* area = editor.curveArea();
  QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, at(0.0f, 1.0f));
  QMouseEvent move(QEvent::MouseMove, at(0.3f, 0.7f), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(area, &move);
  QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, at(0.3f, 0.7f));
  const ZRBezierCurve* curve = editor.curve(kZRBezierCurveComposite);
  EXPECT_FLOAT_EQ(0.0f, slot(curve, 0).x);
  EXPECT_NEAR(0.7f, slot(curve, 0).y, 0.02f);

  QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, at(0.3f, 0.5f));
  QMouseEvent far(QEvent::MouseMove, at(1.0f, 0.5f), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(area, &far);
  QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, at(1.0f, 0.5f));
  EXPECT_LT(slot(curve, 3).x, 1.0f);
  EXPECT_GT(slot(curve, 3).x, 0.0f);

  // A double click takes the middle point away again and commits.
  const size_t commits = changed.size();
  const ZRPointF middle = slot(curve, 3);
  QTest::mouseDClick(area, Qt::LeftButton, Qt::NoModifier, at(middle.x, middle.y));
  EXPECT_FALSE(ZRBezierCurve::isValidControlPoint(slot(curve, 3)));
  EXPECT_GT(changed.size(), commits);
}

TEST_F(CurvesWidgetTest, SettersAreSilentAndAChannelChoiceIsReported) {
  ZRBezierCurve red(kZRBezierCurveRed, MavrelCurvesWidget::kSampleCount, MavrelCurvesWidget::kControlPointCount);
  std::vector<ZRPointF> points;
  red.getControlPoints(points);
  points[0].y = 0.5f;
  red.setControlPoints(points);
  red.calculateCurve();
  editor.setCurve(kZRBezierCurveRed, &red);
  editor.setCurveType(kZRBezierCurveRed);
  editor.setCurveType(7);  // no such channel
  EXPECT_TRUE(changing.empty() && changed.empty() && types.empty());
  EXPECT_EQ(kZRBezierCurveRed, editor.curveType());
  EXPECT_EQ(1, editor.channelComboBox()->currentIndex());
  ASSERT_NE(nullptr, editor.curve(kZRBezierCurveRed));
  EXPECT_NE(&red, editor.curve(kZRBezierCurveRed));
  EXPECT_TRUE(red == *editor.curve(kZRBezierCurveRed));

  emit editor.channelComboBox()->activated(2);
  ASSERT_EQ(1u, types.size());
  EXPECT_EQ(kZRBezierCurveGreen, types[0]);
  EXPECT_EQ(kZRBezierCurveGreen, editor.curveType());
  // A null curve shows the straight line.
  editor.setCurve(kZRBezierCurveRed, nullptr);
  EXPECT_TRUE(ZRBezierCurve(kZRBezierCurveRed, 210, 11) == *editor.curve(kZRBezierCurveRed));
}

TEST(ColorButtonTest, ShowsItsCheckedOrUncheckedColour) {
  widgetstest::App();
  MavrelColorButton swatch;
  swatch.setCheckedColor(QColor(54, 94, 213));
  swatch.setUncheckedColor(QColor(71, 83, 132));
  EXPECT_EQ(QColor(71, 83, 132), swatch.color());
  swatch.setChecked(true);
  EXPECT_EQ(QColor(54, 94, 213), swatch.color());
  swatch.setColor(Qt::red);
  EXPECT_EQ(QColor(Qt::red), swatch.checkedColor());
  EXPECT_EQ(QColor(Qt::red), swatch.uncheckedColor());
}

}  // namespace
