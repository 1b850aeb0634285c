// The row above a view that holds its current bar: a tool's options bar, or the browse tool
// bar as the one page of its stack. A bar longer than the row keeps its controls at their
// own sizes and scrolls sideways, rather than squeezing them over one another or widening
// the window past the screen; the row is only as tall as the bar (and the scroll bar while
// one is needed).
#pragma once

#include <QScrollArea>

class QStackedWidget;

class KLToolOptionsRow : public QScrollArea {
  Q_OBJECT

 public:
  explicit KLToolOptionsRow(QStackedWidget* bars, QWidget* parent = nullptr);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Follows the shown bar: hidden without one, its height that of the bar.
  void follow();
  int neededHeight() const;
  void fitHeight();
  int barWidth() const;

  QStackedWidget* mBars = nullptr;
};
