// KLModuleWindow: what the module manager, the proxy sessions and the modules ask of the
// window that shows the modules: the module flow's state (switching, batch, wizard, proxy
// run, closing), the apply buttons and the module frame under the environment, the
// filmstrip's state, the navigator pane, the share's content, the preferences and the
// developers' preset converter. The main window is the one; it is reached through the module manager it
// runs, or as the installed application window.
//
// Main thread only.
#pragma once

#include "KLAppWindow.h"

#include <QString>

class KLNavigator;
class KLPluginSwitchInfo;
class KLShareJob;
class MavrelNavigatorLoupePane;

class KLModuleWindow : public KLAppWindow {
 public:
  // The installed application window when it shows modules, else null.
  static KLModuleWindow* installedModuleWindow();

  // Whether the requested document module may start now: not while a switch is under way.
  virtual bool shouldSwitchToPlugin(KLPluginSwitchInfo& request) = 0;
  // The module environment shown in the centre of the window.
  virtual QString pluginEnvironment() const = 0;
  virtual void setPluginEnvironment(const QString& name) = 0;
  virtual bool isClosing() const = 0;

  // Work that keeps the window from closing.
  virtual bool isBatchRunning() const = 0;
  virtual bool isModuleWizardRunning() const = 0;
  virtual void setModuleWizardRunning(bool running) = 0;
  virtual bool isProxyRunActive() const = 0;
  virtual void setProxyRunActive(bool active) = 0;
  // Launched for one module: the module buttons stay disabled.
  virtual bool launchedForSingleModule() const = 0;

  // The apply buttons and the module frame under the environment.
  virtual void setApplyButtonsEnabled(bool enabled) = 0;
  virtual void setApplyButtonsVisible(bool visible) = 0;
  virtual void updateApplyButtonText(const QString& cancelText, const QString& doneText, const QString& cancelToolTip,
                                     const QString& doneToolTip) = 0;
  virtual void setResetAllButtonVisible(bool visible) = 0;
  virtual void setResetButtonVisible(bool visible) = 0;
  virtual void setSyncButtonVisible(bool visible) = 0;
  virtual void setSaveAndCloseButtonsVisible(bool visible) = 0;
  virtual void setModuleFrameVisible(bool visible) = 0;
  // The share and export buttons follow what the current module offers.
  virtual void onUpdateShareExportButtons() = 0;
  // For the layers and resize modules after activation.
  virtual void showHiddenPreviewsSlot() = 0;

  virtual bool isFilmstripExpanded() const = 0;
  virtual void setFilmstripExpanded(bool expanded) = 0;

  // The navigator pane at the top of the right panel and its content; null while the
  // window has none.
  virtual KLNavigator* navigator() const = 0;
  virtual MavrelNavigatorLoupePane* navigatorPaneContainer() const = 0;

  // Fills the share job with what a share would take now.
  virtual void createShareJobActiveContent(KLShareJob* job) = 0;
  // Opens the application's preferences on the companion service's tab and returns when
  // they close.
  virtual void showPublishPreferences() = 0;
  // For developers: converts the legacy presets of the "TestPresets" folders; the number
  // of folders converted.
  virtual int onTestPresetConverter() = 0;
};
