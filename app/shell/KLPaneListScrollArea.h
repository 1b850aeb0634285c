// The scrolling page of a side panel's pane list (the editing module's Overall Settings and
// Local Adjustments): it scrolls downward only, and asks for at least the width its panes
// need, so that narrowing the panel stops where the panes would be cut instead of hiding
// their right side behind a sideways scroll bar.
#pragma once

#include <QScrollArea>

class KLPaneListScrollArea : public QScrollArea {
  Q_OBJECT

 public:
  explicit KLPaneListScrollArea(QWidget* content, QWidget* parent = nullptr);

  QSize minimumSizeHint() const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
