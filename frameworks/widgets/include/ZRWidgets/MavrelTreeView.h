// MavrelTreeView: the kit's tree view: the kit's font, no focus frame, and a drop that
// reaches the owner as viewDropEvent(event) (the owner accepts or ignores the event).
// Main thread.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <QTreeView>

class ZRWIDGETS_EXPORT MavrelTreeView : public QTreeView {
  Q_OBJECT

 public:
  explicit MavrelTreeView(QWidget* parent = nullptr);

 signals:
  void viewDropEvent(QDropEvent* event);

 protected:
  void dropEvent(QDropEvent* event) override;
};
