// KLFormatOptions: the small modal dialog in which the user picks the JPEG quality of a
// saved copy. run() answers the quality (0 .. 100) for OK and -1 for Cancel, Escape or a
// closed window. Main thread.
#pragma once

#include <QDialog>

class QLabel;
class QSlider;

class KLFormatOptions : public QDialog {
  Q_OBJECT

 public:
  explicit KLFormatOptions(QWidget* parent = nullptr);
  int run();

 public slots:
  void onQualityChanged(int value);
  void onAccepted() {}

 private:
  QSlider* mSlider = nullptr;
  QLabel* mLabelCurrent = nullptr;
};
