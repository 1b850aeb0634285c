/*
 * Lets a container fix the order in which Tab moves between its widgets. The order comes from a
 * list set by the caller, else from the focusable children if that mode is on, else from Qt
 * itself.
 */
#include <ZRWidgets/MavrelWidget.h>

MavrelWidget::MavrelWidget(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {}

void MavrelWidget::setTabFocusList(QList<QWidget*>& list) {
  mTabList.clear();
  for (QWidget* widget : list) mTabList.append(widget);
}

QList<QWidget*> MavrelWidget::tabFocusList() const {
  QList<QWidget*> list;
  // The guarded pointers of deleted widgets have turned null and are dropped, so callers get live
  // pointers only.
  for (const QPointer<QWidget>& widget : mTabList)
    if (widget) list.append(widget);
  return list;
}

void MavrelWidget::setTabFocusChildrenOnly(bool childrenOnly) { mChildrenOnly = childrenOnly; }

bool MavrelWidget::focusNextPrevChild(bool next) {
  QList<QWidget*> order = tabFocusList();
  if (order.isEmpty() && mChildrenOnly) {
    for (QWidget* child : findChildren<QWidget*>())
      if (child->focusPolicy() & Qt::TabFocus) order.append(child);
  }
  if (order.isEmpty()) return QWidget::focusNextPrevChild(next);
  QWidget* current = focusWidget();
  int index = order.indexOf(current);
  // A focused widget inside a list entry (the edit of a slider) counts as that entry.
  for (int i = 0; index < 0 && current && i < order.size(); ++i)
    if (order.at(i)->isAncestorOf(current)) index = i;
  const int count = order.size();
  for (int step = 1; step <= count; ++step) {
    // Without a current entry the start is -1 or count, so the first step lands on the first or
    // last entry. Going back from index 0 of 3 gives (0 - 1 + 3) % 3 = 2.
    const int candidate = ((index < 0 ? (next ? -1 : count) : index) + (next ? step : -step) % count + count) % count;
    QWidget* widget = order.at(candidate);
    if (widget->isEnabled() && widget->isVisible()) {
      widget->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return true;
    }
  }
  // Still true when no entry could take the focus: the key counts as handled and the focus stays
  // put.
  return true;
}
