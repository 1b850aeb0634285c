// MavrelPaneBase: a frame in a pane list (MavrelPanes): it carries the identifier the list
// finds it by, and whether it is the list's selected pane. Main thread.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <QFrame>

class ZRWIDGETS_EXPORT MavrelPaneBase : public QFrame {
  Q_OBJECT

 public:
  explicit MavrelPaneBase(QWidget* parent = nullptr);

  int id() const { return mID; }
  void setID(int id) { mID = id; }
  bool isSelected() const { return mSelected; }
  // Set by the list; the frame shows it.
  void setSelected(bool selected);

 signals:
  // The user pressed the frame (the list selects it).
  void pressed(MavrelPaneBase* pane);

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  int mID = 0;
  bool mSelected = false;
};
