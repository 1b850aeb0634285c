// MavrelToolOptionsBar: the base of every tool's options bar, the row of controls that the
// tool well shows while the tool is current. A widget that is also reference counted:
// the tools and controllers that hand a bar around hold references on it, and a bar with a
// parent widget is also destroyed with its parent, as every widget is.
//
// The hooks its subclasses fill: updateControls() shows the tool's present values (the tool
// well runs it when the bar is shown again), orderIn() and orderOut() run when the bar's
// tool is switched in and out (a bar listens to its module's signals only between them).
// All three do nothing here. Main thread.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <ZRCore/CBaseCore.h>

#include <QWidget>

class ZRWIDGETS_EXPORT MavrelToolOptionsBar : public QWidget, public CBaseCore {
  Q_OBJECT

 public:
  explicit MavrelToolOptionsBar(QWidget* parent = nullptr);
  ~MavrelToolOptionsBar() override;

  virtual void updateControls() {}
  virtual void orderIn() {}
  virtual void orderOut() {}
};
