// MavrelToolButtonGroup: the row of style buttons at the top of a filter pane, a plain
// container of MavrelToolButtonItem children laid out by the form that builds it.
// buttons() gives them in layout order; the last one is the row's "More" button, which
// prepare() gives its style menu. setSelectedID checks the button of a style and shows
// whether the pane's values still equal it. Main thread.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <QList>
#include <QString>
#include <QWidget>

class MavrelToolButtonItem;

class ZRWIDGETS_EXPORT MavrelToolButtonGroup : public QWidget {
  Q_OBJECT

 public:
  explicit MavrelToolButtonGroup(QWidget* parent = nullptr);

  // The style buttons of the row: those of its layout first, in layout order, then any
  // other child button.
  QList<MavrelToolButtonItem*> buttons() const;
  QList<MavrelToolButtonItem*> toolButtons() const { return buttons(); }
  // Gives the last button an empty style menu when it has none; again does nothing.
  void prepare();
  // Checks the button whose id is `id` (none for an empty or unknown id) and unchecks the
  // others; the checked one shows `modified`.
  void setSelectedID(const QString& id, bool modified);
};
