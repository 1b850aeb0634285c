// MavrelModuleButton: a button of the module bar: it switches to a module, or to one
// personality of a module, named by its identifiers. Checkable: the bar checks the button
// of the module shown. Main thread.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <QToolButton>

class ZRWIDGETS_EXPORT MavrelModuleButton : public QToolButton {
  Q_OBJECT

 public:
  MavrelModuleButton(const QString& pluginID, const QString& personalityID, QWidget* parent = nullptr);

  QString pluginID() const { return mPluginID; }
  QString personalityID() const { return mPersonalityID; }

 private:
  QString mPluginID;
  QString mPersonalityID;
};
