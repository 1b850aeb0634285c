// ZRCoreViewControllerNav: the navigator's controller. It shows the whole picture (fit)
// and marks on it the region the main view shows, which the main view's controller
// sends in relative image coordinates (connect its roiChangedRI to onROIChangedRI).
#pragma once

#include <ZRQtView/ZRCoreViewController.h>
#include <ZRQtView/ZRQtViewExport.h>

class ZRQTVIEW_EXPORT ZRCoreViewControllerNav : public ZRCoreViewController {
  Q_OBJECT

 public:
  explicit ZRCoreViewControllerNav(QObject* parent = nullptr);

  // The marked region (relative image coordinates), and where it lies in view pixels
  // (cut to the picture).
  ZRRectF markedROIRI() const { return mMarkedRI; }
  ZRRectF markedRectInView() const;

 public slots:
  void onROIChangedRI(ZRRectF roiRI);

 protected:
  ~ZRCoreViewControllerNav() override;

 private:
  class Marker;
  Marker* mMarker;  // retained
  ZRRectF mMarkedRI = {0, 0, 1, 1};
};
