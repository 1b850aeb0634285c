// MavrelPopupMenuButton: a button that opens its menu (setMenu) and shows a text (the
// current preset's name, say) with an arrow. Choosing a menu entry emits
// actionChosen(action); what the button then reads is the caller's (setText). Main thread.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <QToolButton>

class ZRWIDGETS_EXPORT MavrelPopupMenuButton : public QToolButton {
  Q_OBJECT

 public:
  explicit MavrelPopupMenuButton(QWidget* parent = nullptr);

  // The menu (borrowed; a child of the button is deleted with it).
  void setMenu(QMenu* menu);

 signals:
  void actionChosen(QAction* action);
};
