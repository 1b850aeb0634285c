// DPController and KEController: the controllers of the develop and the effects
// personality. They supply the names, the menu controller and the personality's entry in
// the module's description, add the personality's group to the stack when initialised,
// and set up what differs when they activate: the develop personality keeps its panes in
// place and switches the lens correction off for a photo without stored settings when the
// application does not apply it by default; the effects personality lets its panes be
// dragged and remembers which browser tab (PRESETS or FILTERS) was shown.
//
// Reference counted; main thread.
#pragma once

#include "PCController.h"

#include <QList>
#include <QMetaObject>

class DPEmitter;
class DPView;

class DPController : public PCController {
  Q_OBJECT

 public:
  DPController(const PCServices& services, HBXUndoStack& undoStack);

  QString displayName() const override;
  CFStringRef productKey() const override;
  PCMenuController* createMenuController() override;
  int32_t info(HBXPluginInfo& info, HBXPluginPersonality& personality) override;
  int32_t initialize(PCControllerInitParams& params) override;
  int32_t activate(HBXRunInfo& run) override;
  int32_t deactivate() override;
  int32_t finalConfiguration(HBXRunInfo& run) override;
  // The develop part of the settings goes back to its defaults as one settings command.
  void reset() override;

  DPEmitter* getEHEmitter() const;
  DPView* getEHView() const;

 public slots:
  // The develop personality has no layers of its own: these change nothing.
  void setLayerStrength10Percent() {}
  void setLayerStrength20Percent() {}
  void setLayerStrength30Percent() {}
  void setLayerStrength40Percent() {}
  void setLayerStrength50Percent() {}
  void setLayerStrength60Percent() {}
  void setLayerStrength70Percent() {}
  void setLayerStrength80Percent() {}
  void setLayerStrength90Percent() {}
  void setLayerStrength100Percent() {}
  void setLayerStrengthPercentage(int percent) { (void)percent; }
  void onImageStructureChanged() {}

 protected:
  ~DPController() override;

 private:
  bool mCleanupOnDestruction = true;
  QList<QMetaObject::Connection> mConnections;
};

class KEController : public PCController {
  Q_OBJECT

 public:
  KEController(const PCServices& services, HBXUndoStack& undoStack);

  QString displayName() const override;
  CFStringRef productKey() const override;
  PCMenuController* createMenuController() override;
  int32_t info(HBXPluginInfo& info, HBXPluginPersonality& personality) override;
  int32_t initialize(PCControllerInitParams& params) override;
  int32_t activate(HBXRunInfo& run) override;
  int32_t deactivate() override;
  void reset() override;

  // The left tab the effects personality showed last, kept in the shared preferences.
  void restoreBrowserTabInfo();
  void persistBrowserTabInfo();

 protected:
  ~KEController() override = default;
};
