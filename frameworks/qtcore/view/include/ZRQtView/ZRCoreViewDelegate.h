// ZRCoreViewDelegate: what drives a core view. The view hands its input, its size changes
// and its activation to its delegate (the view controller, or a view of its own such as
// the compare view's controller); each operation does nothing here. Sizes are in view
// pixels.
#pragma once

#include <ZRQtView/ZRQtViewExport.h>

class QEvent;
class QKeyEvent;
class QMouseEvent;
class QTabletEvent;
class QWheelEvent;
class ZRCoreView;

class ZRQTVIEW_EXPORT ZRCoreViewDelegate {
 public:
  virtual ~ZRCoreViewDelegate();

  // The view calls it with itself when the delegate is set, and with null when another
  // delegate takes its place or the view goes away.
  virtual void setView(ZRCoreView* view);
  virtual void activate();
  virtual void deactivate();
  virtual void viewWillResize(int width, int height);
  virtual void viewDidResize(int width, int height);
  virtual void enterEvent(QEvent* event);
  virtual void leaveEvent(QEvent* event);
  virtual void mousePressEvent(QMouseEvent* event);
  virtual void mouseMoveEvent(QMouseEvent* event);
  virtual void mouseReleaseEvent(QMouseEvent* event);
  virtual void mouseDoubleClickEvent(QMouseEvent* event);
  virtual void keyPressEvent(QKeyEvent* event);
  virtual void keyReleaseEvent(QKeyEvent* event);
  virtual void tabletPressEvent(QTabletEvent* event);
  virtual void tabletMoveEvent(QTabletEvent* event);
  virtual void tabletReleaseEvent(QTabletEvent* event);
  virtual void wheelEvent(QWheelEvent* event);
};
