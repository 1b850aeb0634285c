// MavrelTransformButtons: a row of small tool buttons that turn and mirror a picture laid
// over the photo: rotate counter-clockwise, rotate clockwise, flip horizontally, flip
// vertically, and fill. Each click emits the button's signal; the row keeps no state of
// its own. A pane hides the buttons its picture has no use for. Main thread.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <QWidget>

class QToolButton;

class ZRWIDGETS_EXPORT MavrelTransformButtons : public QWidget {
  Q_OBJECT

 public:
  explicit MavrelTransformButtons(QWidget* parent = nullptr);

  void setRotateCounterClockwiseVisible(bool visible);
  void setRotateClockwiseVisible(bool visible);
  void setFlipHorizontalVisible(bool visible);
  void setFlipVerticalVisible(bool visible);
  void setFillVisible(bool visible);

  // The buttons, for tab order and tests.
  QToolButton* rotateCounterClockwiseButton() const { return mRotateLeft; }
  QToolButton* rotateClockwiseButton() const { return mRotateRight; }
  QToolButton* flipHorizontalButton() const { return mFlipHorizontal; }
  QToolButton* flipVerticalButton() const { return mFlipVertical; }
  QToolButton* fillButton() const { return mFill; }

 signals:
  void rotateCounterClockwiseClicked();
  void rotateClockwiseClicked();
  void flipHorizontalClicked();
  void flipVerticalClicked();
  void fillClicked();

 private:
  QToolButton* mRotateLeft;
  QToolButton* mRotateRight;
  QToolButton* mFlipHorizontal;
  QToolButton* mFlipVertical;
  QToolButton* mFill;
};
