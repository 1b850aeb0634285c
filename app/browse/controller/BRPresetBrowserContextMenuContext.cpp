/*
 * Links a preset browser's menu to a controller. Menu actions arrive as callbacks that are handed
 * the context again, look up its controller at that moment and forward the work to it or to its
 * host. Because detach clears the controller, the browser and the undo function together, a
 * detached context can still be called and its actions fall through.
 */
#include "BRPresetBrowserContextMenuContext.h"

#include "BRController.h"
#include "KLSettingsWrapper.h"

#include <HBX/HBXHost.h>
#include <ZRWidgets/IZrPresetBrowser.h>

#include <QUndoCommand>

BRPresetBrowserContextMenuContext::BRPresetBrowserContextMenuContext(BRController* controller,
                                                                     IZrPresetBrowser* browser,
                                                                     std::function<void(QUndoCommand*)> push)
    : mController(controller), mBrowser(browser), mPush(std::move(push)) {
  if (mBrowser != nullptr) {
    (void)mBrowser->menuContext();
    mBrowser->registerMenuContext(this);
  }
}

BRPresetBrowserContextMenuContext::~BRPresetBrowserContextMenuContext() { detach(); }

void BRPresetBrowserContextMenuContext::detach() {
  // The members are cleared first because nothing of this object may be touched after the
  // unregister call. If that call runs the destructor, its own detach finds mBrowser null and does
  // not unregister twice.
  IZrPresetBrowser* browser = mBrowser;
  mBrowser = nullptr;
  mController = nullptr;
  mPush = nullptr;
  // The browser holds a reference while registered: unregistering may end this object.
  if (browser != nullptr) browser->unregisterMenuContext(this);
}

BRController* BRPresetBrowserContextMenuContext::controllerOf(IZRPresetBrowserMenuContext* context) {
  // A context of another class fails the cast and a detached one holds a null controller, so
  // callers test one null for both.
  auto* own = dynamic_cast<BRPresetBrowserContextMenuContext*>(context);
  return own != nullptr ? own->mController : nullptr;
}

QWidget* BRPresetBrowserContextMenuContext::parent() {
  return mController != nullptr ? mController->hostWindow() : nullptr;
}

void BRPresetBrowserContextMenuContext::pushUndoCommand(QUndoCommand* command) {
  // This method takes over the command: with mPush empty, as after detach, deleting it prevents a
  // leak.
  if (mPush)
    mPush(command);
  else
    delete command;  // nobody takes it
}

IZRPreferences* BRPresetBrowserContextMenuContext::makePreferences() {
  // The browser releases what it is given, and the wrapper's counting does nothing: one
  // shared wrapper serves every call.
  static KLSettingsWrapper shared;
  return &shared;
}

bool BRPresetBrowserContextMenuContext::menuItemState(const QString& command, EZRBrowserPresetMenuState state) {
  // Only Update in state 0 depends on the selection; any other pair answers true, even after
  // detach.
  if (command == IZRPresetBrowserMenuProvider::kUpdatePreset && state == 0)
    return mController != nullptr && mController->mostSelectedPhotoHasSettings();
  return true;
}

IZRPresetBrowserMenuContext::PresetCallback BRPresetBrowserContextMenuContext::usePresetCallback() {
  // The lambda captures nothing, so it keeps no pointer to this object and works only from the
  // context it is passed.
  return [](IZRPresetBrowserMenuContext* context, const std::string& preset) {
    if (BRController* controller = controllerOf(context)) controller->PresetChanged(preset, 0);
  };
}

IZRPresetBrowserMenuContext::PresetCallback BRPresetBrowserContextMenuContext::updatePresetCallback() {
  return [](IZRPresetBrowserMenuContext* context, const std::string& preset) {
    if (BRController* controller = controllerOf(context)) controller->updatePresetWithCurrentSettings(preset);
  };
}

IZRPresetBrowserMenuContext::ImportCallback BRPresetBrowserContextMenuContext::importPresetCallback() {
  return [](IZRPresetBrowserMenuContext* context) {
    BRController* controller = controllerOf(context);
    if (HBXHost* host = controller != nullptr ? controller->host() : nullptr) host->importPresets();
  };
}

IZRPresetBrowserMenuContext::CategoryExportCallback BRPresetBrowserContextMenuContext::exportPresetCategoryCallback() {
  return [](IZRPresetBrowserMenuContext* context, const std::string& category, const ZRQtPath& folder) {
    BRController* controller = controllerOf(context);
    // The category is decoded as UTF-8.
    if (HBXHost* host = controller != nullptr ? controller->host() : nullptr)
      host->exportPresetCategory(QString::fromStdString(category), folder.text());
  };
}
