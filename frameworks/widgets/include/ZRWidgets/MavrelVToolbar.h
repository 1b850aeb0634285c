// MavrelVToolbar: the vertical bar of module buttons and of tool buttons. It holds widgets
// in order (buttons and separator lines); of its checkable buttons at most one is checked:
// checking one unchecks the others, and buttonChecked(button) is emitted. Main thread.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <QFrame>

class QAbstractButton;
class QVBoxLayout;

class ZRWIDGETS_EXPORT MavrelVToolbar : public QFrame {
  Q_OBJECT

 public:
  explicit MavrelVToolbar(QWidget* parent = nullptr);

  // Appends a button (the bar becomes its parent).
  void addButton(QAbstractButton* button);
  // Appends a separator: `line` (the bar becomes its parent), or a new MavrelHThinLine.
  void addSeparator(QWidget* line = nullptr);
  // Takes the widget out of the bar without deleting it (it loses its parent).
  void removeWidget(QWidget* widget);
  int count() const;
  QWidget* widgetAt(int index) const;  // lent; null out of range
  int indexOf(QWidget* widget) const;
  QList<QAbstractButton*> buttons() const;

  void uncheckAllButtons();
  QAbstractButton* checkedButton() const;

 signals:
  void buttonChecked(QAbstractButton* button);

 private:
  void onToggled(QAbstractButton* button, bool checked);

  QVBoxLayout* mLayout;
};
