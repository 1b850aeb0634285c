// The core view's brush base: brush geometry, size limits, pen pressure, the Alt and eraser
// inversions and the paint-mode map.
#include "AppTestSupport.h"
#include "KLBrushToolCtrlr2.h"

#include <ZRQtStack/ZRCoreStackCtrlr.h>
#include <ZRQtView/ZRCoreViewOverlayRoundBrush.h>

#include <QKeyEvent>
#include <QTabletEvent>

#include <gtest/gtest.h>

namespace {

// Position and buttons are fixed, even for a release, so the tests vary just the event type, the
// pressure and which end of the pen is used.
QTabletEvent tablet(QEvent::Type type, qreal pressure, QTabletEvent::PointerType pointer = QTabletEvent::Pen) {
  return QTabletEvent(type, QPointF(10, 10), QPointF(10, 10), QTabletEvent::Stylus, pointer, pressure, 0, 0, 0, 0, 0,
                      Qt::NoModifier, 1, Qt::LeftButton, Qt::LeftButton);
}

TEST(hbx_tools_Brush2, GeometrySizesAndStrokeRadii) {
  apptest::App();
  struct Case {
    const char* name;
    int size;
    int feather;
    int storedSize;
    // Outer is half the stored size, and inner is outer * (1 - feather / 100): size 100 at 50
    // percent gives 50 and 25.
    float outer, inner;
    // In these rows both radii grow by the factor 1 + feather / 200. At 50 percent, 50 and 25
    // become 62.5 and 31.25; without feather they stay as they are.
    float strokeOuter, strokeInner;  // at 100 %
  } cases[] = {
      {"defaults", 150, 0, 150, 75, 75, 75, 75},
      {"full feather", 150, 100, 150, 75, 0, 112.5f, 0},
      {"half feather", 100, 50, 100, 50, 25, 62.5f, 31.25f},
      {"above the maximum", 5000, 0, 2500, 1250, 1250, 1250, 1250},
      {"zero is one pixel", 0, 0, 1, 0.5f, 0.5f, 0.5f, 0.5f},
      {"negative is one pixel", -40, 0, 1, 0.5f, 0.5f, 0.5f, 0.5f},
  };
  // Shared by the brushes of the loop and released after the last of them.
  auto* stack = new ZRCoreStackCtrlr();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* brush = new KLBrushToolCtrlr2();
    brush->setStackCtrlr(stack);
    // Stored sizes are held between 1 and 2500, so 0 and -40 both become 1 and still leave a
    // radius of 0.5.
    brush->setBrushSize(c.size);
    brush->setFeatherPercent(c.feather);
    brush->setOpacity(40);
    EXPECT_EQ(c.storedSize, brush->brushSize());
    EXPECT_FLOAT_EQ(c.outer, brush->outerRadius());
    EXPECT_FLOAT_EQ(c.inner, brush->innerRadius());
    // The overlay shows the plain radii, not the widened ones that go into the stroke element.
    EXPECT_FLOAT_EQ(c.outer, brush->roundBrushLayer()->outerRadius());
    EXPECT_FLOAT_EQ(c.inner, brush->roundBrushLayer()->innerRadius());
    const StrokeElement element = brush->createStroke(QPointF(300, 200), Qt::ShiftModifier);
    EXPECT_FLOAT_EQ(300, element.position.x);
    EXPECT_FLOAT_EQ(c.strokeOuter, element.outerRadius);
    EXPECT_FLOAT_EQ(c.strokeInner, element.innerRadius);
    // Opacity is set in percent but stored in the element as a fraction, so 40 becomes 0.4.
    EXPECT_FLOAT_EQ(0.4f, element.opacity);
    EXPECT_EQ(Qt::ShiftModifier, element.modifiers);
    brush->Release();
  }
  stack->Release();
}

TEST(hbx_tools_Brush2, PenPressureDrivesSizeAndOpacityForOneStroke) {
  apptest::App();
  auto* brush = new KLBrushToolCtrlr2();
  brush->setPressureControlsSize(true);
  brush->setPressureControlsOpacity(true);
  brush->setBrushSize(100);
  brush->setOpacity(80);
  // The rows form one pen stroke and depend on their order. Size is 100 times the pressure, but at
  // least 1; opacity is 80 times its cube, so 0.25 gives 25 and 1.25. Both are worked out from the
  // values at the press, not from the row before, or the size could not return to 100 after 50.
  struct Step {
    QEvent::Type type;
    qreal pressure;
    int size;
    float opacity;
    // While the pen is down the size set before the press is the upper limit; the release brings
    // back the tool's own 2500.
    int maximum;
  } steps[] = {
      {QEvent::TabletPress, 0.5, 50, 10, 100},  // 80 x 0.5^3
      {QEvent::TabletMove, 1.0, 100, 80, 100},
      {QEvent::TabletMove, 0.0, 1, 0, 100},
      {QEvent::TabletMove, 0.25, 25, 1.25f, 100},
      {QEvent::TabletRelease, 0.0, 100, 80, 2500},
  };
  for (const Step& s : steps) {
    QTabletEvent event = tablet(s.type, s.pressure);
    if (s.type == QEvent::TabletPress) brush->handleTabletPress(&event);
    else if (s.type == QEvent::TabletMove) brush->handleTabletMove(&event);
    else brush->handleTabletRelease(&event);
    EXPECT_EQ(s.size, brush->brushSize()) << s.pressure;
    EXPECT_FLOAT_EQ(s.opacity, brush->opacity()) << s.pressure;
    EXPECT_EQ(s.maximum, brush->brushSizeMax()) << s.pressure;
  }
  EXPECT_FLOAT_EQ(80, brush->brushOpacityMax());

  // Pressure switched on while the pen is down: the size at hand is the base.
  brush->setPressureControlsSize(false);
  // With both switches off, the press at half pressure must leave the size at 100.
  brush->setPressureControlsOpacity(false);
  QTabletEvent press = tablet(QEvent::TabletPress, 0.5);
  brush->handleTabletPress(&press);
  EXPECT_EQ(100, brush->brushSize());
  brush->setPressureControlsSize(true);
  QTabletEvent move = tablet(QEvent::TabletMove, 0.5);
  brush->handleTabletMove(&move);
  EXPECT_EQ(50, brush->brushSize());
  QTabletEvent release = tablet(QEvent::TabletRelease, 0.5);
  // The release carries pressure 0.5 but must restore 100, the base taken when the switch went on
  // in mid-stroke, rather than keep 50.
  brush->handleTabletRelease(&release);
  EXPECT_EQ(100, brush->brushSize());
  EXPECT_EQ(2500, brush->brushSizeMax());
  brush->Release();
}

TEST(hbx_tools_Brush2, AltAndEraserInvertThePaintModeWhileHeld) {
  apptest::App();
  auto* brush = new KLBrushToolCtrlr2();
  // Sends one key event and returns the mode that results. The event has no modifiers even for
  // Alt, so the tool has to go by the key itself.
  const auto key = [brush](QEvent::Type type, int k, bool repeat = false) {
    QKeyEvent event(type, k, Qt::NoModifier, QString(), repeat);
    if (type == QEvent::KeyPress) brush->handleKeyPress(&event);
    else brush->handleKeyRelease(&event);
    return brush->paintMode();
  };
  brush->setPaintMode(kZRCorePaintModeIn);
  // Without the switch Alt does nothing.
  EXPECT_EQ(kZRCorePaintModeIn, key(QEvent::KeyPress, Qt::Key_Alt));
  EXPECT_EQ(kZRCorePaintModeIn, key(QEvent::KeyRelease, Qt::Key_Alt));
  brush->setInvertOnAlt(true);
  // State carries over from row to row. The first and last rows check that a release without a
  // held Alt does not flip the mode, and the repeat row that a held key inverts once.
  struct Step {
    QEvent::Type type;
    int key;
    bool repeat;
    ZRCorePaintMode expected;
  } steps[] = {
      {QEvent::KeyRelease, Qt::Key_Alt, false, kZRCorePaintModeIn},  // a lone release
      {QEvent::KeyPress, Qt::Key_Alt, false, kZRCorePaintModeOut},
      {QEvent::KeyPress, Qt::Key_Alt, true, kZRCorePaintModeOut},    // held: repeats change nothing
      {QEvent::KeyPress, Qt::Key_Shift, false, kZRCorePaintModeOut},
      {QEvent::KeyRelease, Qt::Key_Alt, false, kZRCorePaintModeIn},
      {QEvent::KeyRelease, Qt::Key_Alt, false, kZRCorePaintModeIn},
  };
  for (const Step& s : steps) EXPECT_EQ(s.expected, key(s.type, s.key, s.repeat));
  // The overlay must follow the mode back as well, or the cursor would show the wrong kind of
  // painting.
  EXPECT_EQ(ZRCoreViewOverlayRoundBrush::kPaintIn, brush->roundBrushLayer()->drawingMode());

  brush->setInvertWithEraser(true);
  QTabletEvent pen = tablet(QEvent::TabletPress, 1.0);
  // The switch is on, but the pen's tip must not invert; just the eraser end does. The pen goes up
  // before the eraser comes down, so the two strokes do not overlap.
  brush->handleTabletPress(&pen);
  EXPECT_EQ(kZRCorePaintModeIn, brush->paintMode());
  QTabletEvent penUp = tablet(QEvent::TabletRelease, 1.0);
  brush->handleTabletRelease(&penUp);
  QTabletEvent eraser = tablet(QEvent::TabletPress, 1.0, QTabletEvent::Eraser);
  brush->handleTabletPress(&eraser);
  EXPECT_EQ(kZRCorePaintModeOut, brush->paintMode());
  EXPECT_EQ(ZRCoreViewOverlayRoundBrush::kPaintOut, brush->roundBrushLayer()->drawingMode());
  QTabletEvent eraserUp = tablet(QEvent::TabletRelease, 1.0, QTabletEvent::Eraser);
  // Lifting the eraser ends the inversion, so the mode set at the start of the test comes back.
  brush->handleTabletRelease(&eraserUp);
  EXPECT_EQ(kZRCorePaintModeIn, brush->paintMode());
  brush->Release();
}

TEST(hbx_tools_Brush2, BrushModesMapToPaintModes) {
  apptest::App();
  auto* brush = new KLBrushToolCtrlr2();
  // There are more brush modes than paint modes, so the map does not run both ways: erase and an
  // unknown code both turn into painting out and are reported as that.
  struct Case {
    ZRBrushMode given;
    ZRCorePaintMode paint;
    ZRBrushMode reported;
  } cases[] = {
      {kZRBrushModePaintIn, kZRCorePaintModeIn, kZRBrushModePaintIn},
      {kZRBrushModePaintOut, kZRCorePaintModeOut, kZRBrushModePaintOut},
      {kZRBrushModeErase, kZRCorePaintModeOut, kZRBrushModePaintOut},
      {ZRFourCharCode("zzzz"), kZRCorePaintModeOut, kZRBrushModePaintOut},
  };
  for (const Case& c : cases) {
    // Starting from painting in shows that a result of painting out comes from the call below and
    // not from the case before.
    brush->setPaintMode(kZRCorePaintModeIn);
    brush->setBrushMode(c.given);
    EXPECT_EQ(c.paint, brush->paintMode());
    EXPECT_EQ(c.reported, brush->brushMode());
  }
  // 7 stands for a paint mode outside the map, for which brushMode() reports 0 instead of one of
  // the known codes.
  brush->setPaintMode(7);
  EXPECT_EQ(0u, brush->brushMode());
  brush->Release();
}

}  // namespace
