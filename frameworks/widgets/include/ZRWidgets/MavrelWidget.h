// MavrelWidget: a widget whose Tab key order can be given as a list (setTabFocusList):
// Tab and Backtab walk the list's enabled and visible widgets and wrap around, instead of
// the toolkit's order. With setTabFocusChildrenOnly(true) focus never leaves the widget's
// own children by Tab. Main thread.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <QList>
#include <QPointer>
#include <QWidget>

class ZRWIDGETS_EXPORT MavrelWidget : public QWidget {
  Q_OBJECT

 public:
  explicit MavrelWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

  // The Tab order (widgets borrowed); an empty list restores the toolkit's order.
  virtual void setTabFocusList(QList<QWidget*>& list);
  QList<QWidget*> tabFocusList() const;
  void setTabFocusChildrenOnly(bool childrenOnly);
  bool tabFocusChildrenOnly() const { return mChildrenOnly; }

 protected:
  bool focusNextPrevChild(bool next) override;

 private:
  QList<QPointer<QWidget>> mTabList;
  bool mChildrenOnly = false;
};
