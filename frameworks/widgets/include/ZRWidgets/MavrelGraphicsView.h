// MavrelGraphicsView: the graphics view a browser draws its grid in. In grid mode (1) it
// scrolls vertically only, keeps the scene at its top left and passes its size changes,
// keys, wheel and drops to the browser controller that shows its scene. Main thread.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <QGraphicsView>
#include <QPointer>

class MavrelBrowserController;

class ZRWIDGETS_EXPORT MavrelGraphicsView : public QGraphicsView {
  Q_OBJECT

 public:
  explicit MavrelGraphicsView(QWidget* parent = nullptr);
  ~MavrelGraphicsView() override;

  // 1: grid mode (see above); 0: a plain graphics view.
  void setGridMode(int32_t mode);
  int32_t gridMode() const { return mGridMode; }

  // The controller the view reports to (lent; a browser controller sets itself).
  void setController(MavrelBrowserController* controller);
  MavrelBrowserController* controller() const;

  // While set, wheel events go to the parent instead of scrolling the grid.
  void setIgnoreWheelEvents(bool ignore) { mIgnoreWheel = ignore; }
  bool ignoreWheelEvents() const { return mIgnoreWheel; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QPointer<MavrelBrowserController> mController;
  int32_t mGridMode = 0;
  bool mIgnoreWheel = false;
};
