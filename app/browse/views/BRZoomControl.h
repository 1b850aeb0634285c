// BRZoomControl: the host's small/big slider of the browse module. In the grid it sets the
// number of columns (inverted: bigger thumbnails are fewer columns), in the detail and
// compare views the magnification, from the fit magnification up to 400 percent (200 where
// the graphics limit it). Its range and meaning follow the view shown; what it stores goes
// to "LastBrowseGridSetting" and "LastPreviewZoomSettingV3". Main thread.
#pragma once

#include "KLServiceAsk.h"

#include <QObject>
#include <QPointer>
#include <QSlider>

#include <functional>

class BRGridController;
class KLSettings;

class BRZoomControl : public QObject {
  Q_OBJECT

 public:
  // What the slider reads of the module; each answers now, when asked.
  struct Module {
    std::function<bool()> gridView;
    std::function<bool()> detailView;
    std::function<bool()> compareView;
    std::function<BRGridController*()> grid;  // may be null
    // The detail (1) or compare (3) view is to show the magnification (0: fit).
    std::function<void(int view, float magnification)> zoomRequested;
  };
  BRZoomControl(KLServiceAsk<KLSettings&> settings, Module module);

  // The host's small/big slider (null without one; tests put their own in place).
  QSlider* zoomSlider() const { return mZoomSlider.data(); }
  void setZoomSlider(QSlider* slider) { mZoomSlider = slider; }
  // The range, steps, direction, tool tip and value for the view shown (signals blocked);
  // the detail view is told the stored magnification.
  void initZoomSliderWidget();
  // The slider moved: the grid's columns or the view's magnification follow, and are stored.
  void setZoomSliderValue(int value);
  // The view reports a new magnification: the slider shows it (signals blocked).
  void updateZoomSliderByMag(float mag);
  // Step the slider by one: bigger thumbnails are fewer columns in the grid and more
  // magnification elsewhere.
  void onBiggerGridViewThumbnails();
  void onSmallerGridViewThumbnails();
  bool biggerGridViewThumbnailsPossible() const;
  bool smallerGridViewThumbnailsPossible() const;
  // The magnification at which the shown photo fits, times 100; tests put their own in place.
  void setFitMagnificationProvider(std::function<int()> provider) { mFitPercent = std::move(provider); }
  int fitPercent() const;
  // Whether the detail and compare magnification stops at 200 percent instead of 400.
  static bool limitedMagnification();

 public slots:
  void onZoomSliderValueChanged(int value);

 private:
  bool isGridView() const { return mModule.gridView(); }
  bool isDetailView() const { return mModule.detailView(); }
  bool isCompareView() const { return mModule.compareView(); }

  KLServiceAsk<KLSettings&> mSettings;
  Module mModule;
  QPointer<QSlider> mZoomSlider;
  std::function<int()> mFitPercent;
};
