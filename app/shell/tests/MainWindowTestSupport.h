// Shared by the end-to-end tests that drive the main window: its module buttons, which
// module is current once the module manager has nothing pending, and the editing module the
// manager runs.
#pragma once

#include "KLMainWindow.h"
#include "KLPlugin.h"
#include "KLPluginMgr.h"
#include "PCPlugin.h"

#include <ZRCore/CBaseProductConstants.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelModuleButton.h>
#include <ZRWidgets/MavrelVToolbar.h>

#include <QAbstractButton>

namespace mainwindowtest {

// The module toolbar's button of a personality, or of a module without personalities.
inline MavrelModuleButton* moduleButton(KLMainWindow* window, const QString& key) {
  for (QAbstractButton* b : window->moduleToolbar()->buttons()) {
    auto* module = qobject_cast<MavrelModuleButton*>(b);
    if (module && (module->personalityID() == key || (module->personalityID().isEmpty() && module->pluginID() == key)))
      return module;
  }
  return nullptr;
}

inline bool editingCurrent() {
  KLPlugin* current = KLPluginMgr::sharedInstance()->currentPlugin();
  return current && current->info().pluginID == ZRQtStringUtils::createQStringFromCFStringRef(kZRHBXPluginIDProcess) &&
         KLPluginMgr::sharedInstance()->pendingEventCount() == 0;
}

// The manager's editing module, found by its identifier as the application's callers find a
// module (null while the manager holds none).
inline PCPlugin* editingModule() {
  KLPlugin* module =
      KLPluginMgr::sharedInstance()->pluginForID(ZRQtStringUtils::createQStringFromCFStringRef(kZRHBXPluginIDProcess));
  return module != nullptr ? dynamic_cast<PCPlugin*>(module->instance()) : nullptr;
}

inline bool browseCurrent() {
  KLPlugin* current = KLPluginMgr::sharedInstance()->currentPlugin();
  return current && current->isBrowse() && KLPluginMgr::sharedInstance()->pendingEventCount() == 0;
}

}  // namespace mainwindowtest
