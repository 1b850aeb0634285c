// Input through the view: wheel phases, the signals the tool manager connects to, and
// tool layers taking mouse events.
#include "ViewTestSupport.h"

#include <ZRQtView/ZRCoreView.h>
#include <ZRQtView/ZRCoreViewLayer.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QWheelEvent>

#include <memory>

namespace {

using viewtest::Ref;

QWheelEvent wheel(Qt::ScrollPhase phase, int delta) {
  return QWheelEvent(QPointF(50, 40), QPointF(50, 40), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier, phase,
                     false, Qt::MouseEventNotSynthesized);
}

TEST(ViewInput, WheelStepsOfAnOrdinaryWheelAndOfATouchPadReachTheWheelSignal) {
  auto view = std::make_unique<ZRCoreView>();
  view->resize(100, 80);
  Ref<ZRCoreViewController> controller(new ZRCoreViewController());
  view->setDelegate(controller);
  ASSERT_EQ(controller->view(), view.get());
  struct Case {
    const char* what;
    Qt::ScrollPhase phase;
    bool reaches;
  };
  const Case cases[] = {
      {"an ordinary mouse wheel (no phase)", Qt::NoScrollPhase, true},
      {"a touch pad's update", Qt::ScrollUpdate, true},
      {"a touch pad's momentum", Qt::ScrollMomentum, true},
      {"a touch pad's begin (no step)", Qt::ScrollBegin, false},
      {"a touch pad's end (no step)", Qt::ScrollEnd, false},
  };
  for (const Case& c : cases) {
    QSignalSpy spy(controller.get(), &ZRCoreViewController::wheelEventSignal);
    QWheelEvent event = wheel(c.phase, 120);
    QCoreApplication::sendEvent(view.get(), &event);
    EXPECT_EQ(spy.count(), c.reaches ? 1 : 0) << c.what;
    EXPECT_EQ(ZRCoreViewController::isWheelStep(&event), c.reaches) << c.what;
  }
  // The view's size reached the controller.
  EXPECT_EQ(controller->viewSize(), view->sizeInPixels());
  view.reset();
  EXPECT_EQ(controller->view(), nullptr);
}

TEST(ViewInput, ToolLayersTakeMouseEventsTopDownAndKeepThePress) {
  auto view = std::make_unique<ZRCoreView>();
  view->resize(200, 100);
  Ref<ZRCoreViewController> controller(new ZRCoreViewController());
  view->setDelegate(controller);

  QStringList got;
  Ref<ZRCoreViewLayer> lower(new ZRCoreViewLayer(QStringLiteral("lower")));
  lower->setFrame(ZRRectF{0, 0, 200, 100});
  lower->setMouseHandler([&](QMouseEvent* e) { got << QStringLiteral("lower %1").arg(int(e->type())); });
  Ref<ZRCoreViewLayer> upper(new ZRCoreViewLayer(QStringLiteral("upper")));
  upper->setFrame(ZRRectF{0, 0, 100, 100});  // the left half only
  upper->setMouseHandler([&](QMouseEvent* e) { got << QStringLiteral("upper %1").arg(int(e->type())); });
  controller->addToolLayer(lower);
  controller->addToolLayer(upper);
  // Tool layers lie above the picture.
  ASSERT_EQ(view->layerCount(), 3);
  EXPECT_EQ(view->layerAt(0), controller->pictureLayer(0));
  EXPECT_EQ(view->layerAt(2), upper.get());
  EXPECT_EQ(upper->controller(), controller.get());

  QSignalSpy presses(controller.get(), &ZRCoreViewController::mousePressEventSignal);
  auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButton button) {
    QMouseEvent event(type, at, view->mapToGlobal(at.toPoint()), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), Qt::NoModifier);
    QCoreApplication::sendEvent(view.get(), &event);
  };
  // A press on the left goes to the upper layer, which keeps the drag even when it leaves
  // its frame.
  send(QEvent::MouseButtonPress, QPointF(20, 20), Qt::LeftButton);
  send(QEvent::MouseMove, QPointF(150, 20), Qt::LeftButton);
  send(QEvent::MouseButtonRelease, QPointF(150, 20), Qt::LeftButton);
  // A press on the right reaches the lower layer; a disabled upper layer is passed by.
  send(QEvent::MouseButtonPress, QPointF(150, 20), Qt::LeftButton);
  send(QEvent::MouseButtonRelease, QPointF(150, 20), Qt::LeftButton);
  upper->setEnabled(false);
  send(QEvent::MouseButtonPress, QPointF(20, 20), Qt::LeftButton);
  send(QEvent::MouseButtonRelease, QPointF(20, 20), Qt::LeftButton);
  const QStringList expected = {QStringLiteral("upper 2"), QStringLiteral("upper 5"), QStringLiteral("upper 3"),
                                QStringLiteral("lower 2"), QStringLiteral("lower 3"), QStringLiteral("lower 2"),
                                QStringLiteral("lower 3")};
  EXPECT_EQ(got, expected);
  EXPECT_EQ(presses.count(), 3);

  // Keys reach the signal whatever the layers do.
  QSignalSpy keys(controller.get(), &ZRCoreViewController::keyPressEventSignal);
  QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
  QCoreApplication::sendEvent(view.get(), &space);
  EXPECT_EQ(keys.count(), 1);

  controller->removeToolLayer(upper);
  EXPECT_EQ(view->layerCount(), 2);
  // Unbinding takes the controller's layers off the view.
  view->setDelegate(nullptr);
  EXPECT_EQ(view->layerCount(), 0);
  EXPECT_EQ(controller->view(), nullptr);
}

}  // namespace
