/*
 * Creates the label on the first show that finds a central widget and deletes it on hide; setting
 * the text and logging it do nothing while there is no label.
 */
#include "BRPerformanceOverlay.h"

#include "BRPerformancePane.h"

#include <QLabel>

BRPerformanceOverlay::BRPerformanceOverlay(Module module) : mModule(std::move(module)) {}

void BRPerformanceOverlay::configurePerformancePane(bool show) {
  QWidget* central = show && mOverlay == nullptr ? mModule.centralWidget() : nullptr;
  if (central != nullptr) {
    mOverlay = BRPerformancePane::makeOverlay(
        central, [this] { mModule.clearRamCache(); }, [this] { onLogPerformance(); });
  } else if (!show && mOverlay != nullptr) {
    // If the central widget has already destroyed the label as its child, the QPointer reads null
    // and this branch is skipped, so the label is never deleted twice.
    delete mOverlay.data();
    mOverlay = nullptr;
  }
  mShown = show;
}

void BRPerformanceOverlay::setPerformanceData(const QString& html) {
  if (mOverlay != nullptr) mOverlay->setText(html);
}

void BRPerformanceOverlay::onLogPerformance() {
  if (mOverlay != nullptr) BRPerformancePane::logOverlayText(mOverlay->text());
}

QLabel* BRPerformanceOverlay::performanceOverlay() const { return mOverlay.data(); }
