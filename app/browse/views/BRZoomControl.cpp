/*
 * Drives one slider that means columns in the grid and percent of magnification in the detail and
 * compare views. initZoomSliderWidget has to run after a view switch, because it sets the range,
 * direction and value for the view then shown. User moves go through setZoomSliderValue to the
 * grid or to zoomRequested, while a magnification reported by the view comes back through
 * updateZoomSliderByMag. The kind of view is asked from mModule at each call and not cached here.
 */
#include "BRZoomControl.h"

#include "BRGridController.h"
#include "KLSettings.h"

#include <ZRImaging/ZRPreviewUtils.h>
#include <ZRQtBase/ZRQtSignalBlocker.h>

#include <algorithm>

namespace {

constexpr int kGridMinColumns = 3;
constexpr int kGridMaxColumns = 12;

}  // namespace

BRZoomControl::BRZoomControl(KLServiceAsk<KLSettings&> settings, Module module)
    : mSettings(std::move(settings)), mModule(std::move(module)) {}

bool BRZoomControl::limitedMagnification() { return ZRPreviewIsIntelVideo(); }

int BRZoomControl::fitPercent() const { return mFitPercent ? mFitPercent() : 100; }

void BRZoomControl::initZoomSliderWidget() {
  QSlider* slider = zoomSlider();
  if (slider == nullptr) return;
  // setRange and setValue can both emit valueChanged; with signals blocked, the half-finished
  // setup does not come back as a user's move.
  ZRQtSignalBlocker block(slider);
  KLSettings* settings = &mSettings();
  const int maximum = limitedMagnification() ? 200 : 400;
  if (isGridView()) {
    slider->setRange(kGridMinColumns, kGridMaxColumns);
    slider->setSingleStep(1);
    slider->setPageStep(10);
    slider->setInvertedAppearance(true);
    slider->setInvertedControls(true);
    slider->setToolTip(tr("Change the size of the thumbnails"));
    // A stored value outside the range is pulled in: 0 becomes 3 and 20 becomes 12.
    slider->setValue(std::clamp(settings->lastBrowseGridSetting(), kGridMinColumns, kGridMaxColumns));
    settings->setLastPreviewZoomSetting(0.0f);
    return;
  }
  const int fit = fitPercent();
  // With a fit of 250 and a maximum of 200 the range is 200 to 200, so the minimum never exceeds
  // the maximum.
  slider->setRange(std::min(fit, maximum), maximum);
  slider->setSingleStep(10);
  slider->setInvertedAppearance(false);
  slider->setInvertedControls(false);
  if (isDetailView()) {
    slider->setPageStep(25);
    slider->setToolTip(tr("Set the preview magnification"));
    const float stored = settings->lastPreviewZoomSetting();
    // A stored value at or below fit (the fit stored by an earlier view) or above the
    // maximum (a hand-edited or older store) shows fit, which then follows the window.
    const float mag = stored > fit && stored <= maximum ? stored / 100.0f : 0.0f;
    // With a fit of 40, a stored 150 gives mag 1.5 and slider 150; a stored 40 gives mag 0, so the
    // slider shows 40 while the view is asked for fit.
    updateZoomSliderByMag(mag == 0.0f ? fit / 100.0f : mag);
    mModule.zoomRequested(1, mag);
  } else {
    slider->setPageStep(20);
    slider->setToolTip(tr("Set the compare magnification"));
    slider->setValue(fit);
  }
}

void BRZoomControl::onZoomSliderValueChanged(int value) { setZoomSliderValue(value); }

void BRZoomControl::setZoomSliderValue(int value) {
  QSlider* slider = zoomSlider();
  if (slider == nullptr) return;
  KLSettings* settings = &mSettings();
  if (isGridView()) {
    const int columns = std::clamp(value, kGridMinColumns, kGridMaxColumns);
    {
      ZRQtSignalBlocker block(slider);
      slider->setValue(columns);
    }
    settings->setLastBrowseGridSetting(columns);
    if (BRGridController* grid = mModule.grid()) grid->setNumColumns(columns);
    return;
  }
  const int fit = fitPercent();
  const int maximum = limitedMagnification() ? 200 : 400;
  {
    ZRQtSignalBlocker block(slider);
    // The fit may have changed since the last call, so the lower end is renewed before the value
    // is set.
    if (slider->minimum() != std::min(fit, maximum)) slider->setRange(std::min(fit, maximum), maximum);
    slider->setValue(value);
  }
  // Read back after the slider has clamped it: 500 with a maximum of 400 gives shown 400 and mag
  // 4.0.
  const int shown = slider->value();
  const float mag = value <= fit ? 0.0f : shown / 100.0f;
  if (isDetailView()) {
    // The minimum is "fit", stored as 0, so the view follows the window when it resizes.
    settings->setLastPreviewZoomSetting(value <= fit ? 0.0f : static_cast<float>(shown));
    mModule.zoomRequested(1, mag);
  } else if (isCompareView()) {
    mModule.zoomRequested(3, mag);
  }
}

void BRZoomControl::updateZoomSliderByMag(float mag) {
  QSlider* slider = zoomSlider();
  // The grid's slider counts columns, so a percentage must not land in it.
  if (slider == nullptr || isGridView()) return;
  ZRQtSignalBlocker block(slider);
  const int fit = fitPercent();
  const int maximum = limitedMagnification() ? 200 : 400;
  if (slider->minimum() != std::min(fit, maximum)) slider->setRange(std::min(fit, maximum), maximum);
  const int percent = static_cast<int>(mag * 100.0f);
  slider->setValue(percent);
  if (isDetailView()) mSettings().setLastPreviewZoomSetting(static_cast<float>(percent));
}

// Signals stay open here, unlike in setZoomSliderValue, so valueChanged carries the step on to its
// receivers. QSlider clamps at the ends of the range.
void BRZoomControl::onBiggerGridViewThumbnails() {
  QSlider* slider = zoomSlider();
  if (slider == nullptr) return;
  // Bigger thumbnails are fewer columns in the grid and more magnification elsewhere.
  if (isGridView())
    slider->setValue(slider->value() - slider->singleStep());
  else
    slider->setValue(slider->value() + slider->singleStep());
}

void BRZoomControl::onSmallerGridViewThumbnails() {
  QSlider* slider = zoomSlider();
  if (slider == nullptr) return;
  if (isGridView())
    slider->setValue(slider->value() + slider->singleStep());
  else
    slider->setValue(slider->value() - slider->singleStep());
}

bool BRZoomControl::biggerGridViewThumbnailsPossible() const {
  QSlider* slider = zoomSlider();
  if (slider == nullptr) return false;
  return isGridView() ? slider->value() > slider->minimum() : slider->value() < slider->maximum();
}

bool BRZoomControl::smallerGridViewThumbnailsPossible() const {
  QSlider* slider = zoomSlider();
  if (slider == nullptr) return false;
  return isGridView() ? slider->value() < slider->maximum() : slider->value() > slider->minimum();
}
