// PCPanAndZoomOptionsBar: the view tools' options bar of the editing module, bound to the
// document's zoom: a value typed or slid zooms the document (which keeps its own limits,
// so a value of 0 is shown back as the zoom the document took), a stop of the menu goes
// to the view's zoom operations, and the emitter's zoom stops are shown. It follows the
// view: whenever the view's region changes (the photo arrived, the view was resized or
// zoomed in any other way) it shows the zoom the view draws at. Keeps one reference on
// the personality controller. Main thread.
#pragma once

#include <ZRWidgets/MavrelPanAndZoomOptionsBar.h>

#include <QMetaObject>
#include <QPointer>

class HBXDoc;
class PCController;
class ZRCoreViewController;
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
  // Listens to the region changes of the view the controller shows now.
  void followView();

  PCController* mController = nullptr;  // one reference
  QPointer<ZRCoreViewController> mFollowed;
  QMetaObject::Connection mFollowing;
};
