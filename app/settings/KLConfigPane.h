// KLConfigPane: the rows of one bundle of the configuration model: a label and a check box
// (boolean item) or combo box (integer item) per item, each bound to its item. Main thread.
#pragma once

#include <ZRWidgets/MavrelPaneControlsWidget.h>

#include <QList>
#include <QMap>

#include <stdint.h>

class KLConfigCtrl;
class QFormLayout;
class ZRConfigBundle;

class KLConfigPane : public MavrelPaneControlsWidget {
  Q_OBJECT

 public:
  explicit KLConfigPane(QWidget* parent = nullptr);

  // Adds the rows of `bundle` (borrowed); 0, or 1029 (logged) at the first item of an
  // unknown value type: the rows before it stay, and the reload, title and height are
  // skipped.
  int32_t initialize(ZRConfigBundle* bundle);
  int bindingCount() const { return mBindings.size(); }

  // The width the labels need, and giving the label column a width, so that the panes of
  // one dialog line their controls up in one column.
  int labelColumnWidth() const;
  void setLabelColumnWidth(int width);

 private:
  QFormLayout* mLayout;
  QList<QWidget*> mLabels;
  QMap<QWidget*, KLConfigCtrl*> mBindings;  // bindings are children of the pane
};
