// MavrelModelessProgress: a small window that shows how far a step of start-up has come
// (a text and a percentage) while the main thread goes on; it does not block input and
// has no Cancel button. Main thread.
#pragma once

#include <ZRWidgets/MavrelProgress.h>

class ZRWIDGETS_EXPORT MavrelModelessProgress : public MavrelProgress {
  Q_OBJECT

 public:
  explicit MavrelModelessProgress(QWidget* parent = nullptr);

  // Shows the window with the text and the percentage (0 to 100, clamped) and paints it
  // at once, since the caller keeps the event loop busy.
  void showProgress(const QString& text, int percent);
};
