// PCOptionsBarRetouch: the options bar of the editing module's retouch brush (tool 15)
// and, set to tool 25, of its clone stamp: size, feather, opacity and pen pressure for
// size, all read from and written to the tool controller's row of its tool (which clamps
// them and passes them to the tool). Between orderIn and orderOut it follows the
// emitter's brush signals, so that a change from the keyboard shows. Keeps one reference
// on the personality controller. Main thread.
#pragma once

#include <ZRWidgets/MavrelRetouchBrushOptionsBar.h>

#include <QList>

class PCController;
class PCToolController;

class PCOptionsBarRetouch : public MavrelRetouchBrushOptionsBar {
  Q_OBJECT

 public:
  explicit PCOptionsBarRetouch(PCController* controller, QWidget* parent = nullptr);

  int tool() const { return mTool; }
  void setTool(int tool) { mTool = tool; }

  // The limited graphics' sizes or the standard ones.
  void setupBrushSizes() override;
  void updateControls() override { setToMatchControllerState(); }
  void orderIn() override;
  void orderOut() override;
  // Size, feather, opacity and pressure of the row, shown without signals (feather and
  // opacity only where the bar shows them).
  void setToMatchControllerState();

  void onBrushSizeChanged(int size);
  void onBrushFeatherChanged(int feather);
  void onBrushOpacityChanged(int opacity);
  void onBrushSizeWacomStateChanged(int state);

 protected:
  ~PCOptionsBarRetouch() override;
  void showEvent(QShowEvent* event) override;
  PCToolController* tools() const;
  // For a tool that has only a size: feather and opacity hidden, and the emitter's size
  // signals alone followed.
  void setSizeOnly() { mSizeOnly = true; }
  PCController* controller() const { return mController; }

 private:
  PCController* mController = nullptr;  // one reference
  int mTool = 15;
  bool mSizeOnly = false;
  QList<QMetaObject::Connection> mEmitterConnections;
};
