/*
 * Shows a percentage in a progress window that leaves other windows usable and has no cancel
 * button.
 */
#include <ZRWidgets/MavrelModelessProgress.h>

#include <QProgressBar>

MavrelModelessProgress::MavrelModelessProgress(QWidget* parent) : MavrelProgress(parent) {
  setObjectName(QStringLiteral("MavrelModelessProgress"));
  setModal(false);
  setWindowModality(Qt::NonModal);
  setShowCancelButton(false);
}

void MavrelModelessProgress::showProgress(const QString& text, int percent) {
  setStageName(text);
  // Clamped, so 130 shows as 100; the fixed count of 100 never selects the busy bar.
  setStageValue(qBound(0, percent, 100), 100);
  if (!isVisible()) show();
  // Draws at once instead of waiting for the event loop, which a busy caller may not reach for a
  // while.
  repaint();
}
