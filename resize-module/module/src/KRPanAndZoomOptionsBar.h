// KRPanAndZoomOptionsBar: the option bar of the resize module's pan and zoom tools. It shows
// the preview's zoom in percent and as a stop, zooms the module's document when the user
// types a value or picks a stop, and follows the zoom stops the document reports through
// the plug-in object. It keeps no zoom of its own: every value shown is read from the
// document when it is written. Main thread only.
#pragma once

#include <ZRWidgets/MavrelPanAndZoomOptionsBar.h>

#include <QMetaObject>

#include <vector>

class HBXDoc;
class KRPlugin;

class KRPanAndZoomOptionsBar : public MavrelPanAndZoomOptionsBar {
  Q_OBJECT

 public:
  KRPanAndZoomOptionsBar(QWidget* parent, KRPlugin* plugin);
  ~KRPanAndZoomOptionsBar() override;

 public slots:
  void onZoomValueChanged(double percent);
  void onZoomStopChanged(ZRPreviewZoomStop stop);
  void updateZoomStop(ZRPreviewZoomStop stop);
  void updateZoomValue();
  void updateControls() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  HBXDoc* document() const;

  KRPlugin* mPlugin;  // lent
};
