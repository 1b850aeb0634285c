// MavrelListView: the kit's list view (also the pop-up of completers): the kit's font and
// colours, no focus frame. Drops reach the owner as viewDropEvent(event). Main thread.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <QListView>

class ZRWIDGETS_EXPORT MavrelListView : public QListView {
  Q_OBJECT

 public:
  explicit MavrelListView(QWidget* parent = nullptr);

 signals:
  void viewDropEvent(QDropEvent* event);

 protected:
  void dropEvent(QDropEvent* event) override;
};
