// MavrelToolButtonGroup: the row of style buttons at the top of a filter pane, a plain
// container of MavrelToolButtonItem children laid out by the form that builds it.
// buttons() gives them in layout order. Main thread.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <QList>
#include <QWidget>

class MavrelToolButtonItem;

class ZRWIDGETS_EXPORT MavrelToolButtonGroup : public QWidget {
  Q_OBJECT

 public:
  explicit MavrelToolButtonGroup(QWidget* parent = nullptr);

  // The style buttons of the row: those of its layout first, in layout order, then any
  // other child button.
  QList<MavrelToolButtonItem*> buttons() const;
};
