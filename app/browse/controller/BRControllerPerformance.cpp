/*
 * Lays a text label over the browse preview, fills it and logs its text; the label exists only
 * while it is switched on, so text arriving at other times is dropped.
 */
#include "BRController.h"
#include "BRPerformancePane.h"

#include <QLabel>

void BRController::configurePerformancePane(bool show) {
  if (show && mPerformanceOverlay == nullptr && mBrowsePreview != nullptr) {
    mPerformanceOverlay = BRPerformancePane::makeOverlay(
        mBrowsePreview, [this] { onClearRamCache(); }, [this] { onLogPerformance(); });
  } else if (!show && mPerformanceOverlay != nullptr) {
    delete mPerformanceOverlay.data();
    mPerformanceOverlay = nullptr;
  }
  // Records the request even when there was no preview to carry the label.
  mPerformancePaneShown = show;
}

void BRController::setPerformanceData(const QString& html) {
  if (mPerformanceOverlay != nullptr) mPerformanceOverlay->setText(html);
}

void BRController::onLogPerformance() {
  if (mPerformanceOverlay != nullptr) BRPerformancePane::logOverlayText(mPerformanceOverlay->text());
}

QLabel* BRController::performanceOverlay() const { return mPerformanceOverlay.data(); }
