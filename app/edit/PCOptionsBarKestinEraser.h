// PCOptionsBarKestinEraser: the options bar of the editing module's content-aware eraser
// (tool 16): size and pen pressure for size of the tool controller's row 16 (feather and
// opacity are hidden). The emitter's size announcements move its slider only while the
// eraser is the current tool. Keeps one reference on the personality controller. Main
// thread.
#pragma once

#include <ZRWidgets/MavrelRetouchBrushOptionsBar.h>

#include <QList>

class PCController;
class PCToolController;

class PCOptionsBarKestinEraser : public MavrelRetouchBrushOptionsBar {
  Q_OBJECT

 public:
  explicit PCOptionsBarKestinEraser(PCController* controller, QWidget* parent = nullptr);

  void setupBrushSizes() override;
  void updateControls() override { setToMatchControllerState(); }
  void orderIn() override;
  void orderOut() override;
  void setToMatchControllerState();

  void onBrushSizeChanged(int size);
  void onBrushSizeWacomStateChanged(int state);
  void updateToolSizeSlider(int size);

 protected:
  ~PCOptionsBarKestinEraser() override;
  void showEvent(QShowEvent* event) override;

 private:
  PCToolController* tools() const;

  PCController* mController = nullptr;  // one reference
  QList<QMetaObject::Connection> mEmitterConnections;
};
