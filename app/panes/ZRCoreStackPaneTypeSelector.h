// ZRCoreStackPaneTypeSelector: several alternative filters of one bundle offered through a
// combo box, one type per filter. The bundle's enable flags are the only record of the
// chosen type: the first enabled filter in the list's order gives the combo's index (none
// enabled gives 0); choosing a type enables exactly its filter (every filter for an index
// outside the list is switched off) as one undo entry, and only the chosen type's group
// of controls is shown. Showing the type from the bundle never makes a command.
//
// The pane owns it. Main thread.
#pragma once

#include <QPointer>
#include <QVector>
#include <QWidget>

#include <functional>

class QComboBox;
class ZRCoreStackBundle;
class ZRCoreStackPane;

class ZRCoreStackPaneTypeSelector {
 public:
  struct Type {
    std::function<bool(ZRCoreStackBundle*)> isEnabled;  // the filter's flag in a bundle
    std::function<void(ZRCoreStackBundle*, bool)> setEnabled;
    QPointer<QWidget> group;                  // the controls shown for the type
  };

  ZRCoreStackPaneTypeSelector(ZRCoreStackPane* pane, QComboBox* combo, QVector<Type> types);

  // The type a bundle's flags give (the pane's bundle when none is named).
  int typeFromBundle(ZRCoreStackBundle* bundle = nullptr) const;
  // The combo (without its signals) and the groups for a type.
  void showType(int index);
  // Both, from the bundle.
  void update();
  // The user chose a type in the combo.
  void typeChosen(int index);

 private:
  ZRCoreStackPane* mPane;
  QPointer<QComboBox> mCombo;
  QVector<Type> mTypes;
};
