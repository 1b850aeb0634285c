// PCPanAndZoomOptionsBar: the view tools' options bar of the editing module, bound to the
// document's zoom: a value typed or slid zooms the document (which keeps its own limits,
// so a value of 0 is shown back as the zoom the document took), a stop of the menu goes
// to the view's zoom operations, and the emitter's zoom stops are shown. Keeps one
// reference on the personality controller. Main thread.
#pragma once

#include <ZRWidgets/MavrelPanAndZoomOptionsBar.h>

class HBXDoc;
class PCController;
class PCView;

class PCPanAndZoomOptionsBar : public MavrelPanAndZoomOptionsBar {
  Q_OBJECT

 public:
  explicit PCPanAndZoomOptionsBar(PCController* controller, QWidget* parent = nullptr);

  void updateControls() override;
  void onZoomValueChanged(double percent);
  void onZoomStopChanged(ZRPreviewZoomStop stop);
  void updateZoomStop(ZRPreviewZoomStop stop);

 protected:
  ~PCPanAndZoomOptionsBar() override;
  void showEvent(QShowEvent* event) override;

 private:
  HBXDoc* doc() const;
  PCView* view() const;

  PCController* mController = nullptr;  // one reference
};
