/*
 * Gives the preset browser's context menu its actions as small functions that capture nothing. The
 * constructor registers the object with the browser; when an entry runs, the browser passes a
 * context back in, controllerOf turns it into a controller, and the call goes on to that
 * controller or its host. detach clears the pointers this path depends on, so entries run later
 * find no controller and return.
 */
#include "PCPresetBrowserContextMenuContext.h"

#include "KLSettingsWrapper.h"
#include "PCController.h"

#include <HBX/HBXHost.h>
#include <ZRWidgets/IZrPresetBrowser.h>
#include <ZRWidgets/IZrPresetBrowserListener.h>

#include <QUndoCommand>

PCPresetBrowserContextMenuContext::PCPresetBrowserContextMenuContext(PCController* controller,
                                                                     IZrPresetBrowser* browser,
                                                                     std::function<void(QUndoCommand*)> push)
    : mController(controller), mBrowser(browser), mPush(std::move(push)) {
  if (mBrowser) {
    (void)mBrowser->menuContext();
    mBrowser->registerMenuContext(this);
  }
}

PCPresetBrowserContextMenuContext::~PCPresetBrowserContextMenuContext() { detach(); }

void PCPresetBrowserContextMenuContext::detach() {
  // The members are cleared before unregistering because that call can run the destructor, which
  // enters detach again. The second pass then finds a null browser and does not unregister twice.
  // mPush is left in place.
  IZrPresetBrowser* browser = mBrowser;
  mBrowser = nullptr;
  mController = nullptr;
  // The browser holds a reference while registered: unregistering may end this object, so
  // nothing of it is touched afterwards.
  if (browser) browser->unregisterMenuContext(this);
}

PCController* PCPresetBrowserContextMenuContext::controllerOf(IZRPresetBrowserMenuContext* context) {
  // A null context, or one of another class, casts to null and yields no controller.
  auto* self = dynamic_cast<PCPresetBrowserContextMenuContext*>(context);
  return self ? self->mController : nullptr;
}

QWidget* PCPresetBrowserContextMenuContext::parent() {
  HBXHost* host = mController ? mController->host() : nullptr;
  return host ? host->hostWindow() : nullptr;
}

void PCPresetBrowserContextMenuContext::pushUndoCommand(QUndoCommand* command) {
  // Ownership of the command passes to mPush. An empty std::function would throw if called, hence
  // the test.
  if (mPush)
    mPush(command);
  else
    delete command;  // nobody takes it
}

IZRPreferences* PCPresetBrowserContextMenuContext::makePreferences() {
  // Built on the first call and shared by every context, so callers get the same object each time.
  static KLSettingsWrapper shared;
  shared.AddRef();
  return &shared;
}

IZRPresetBrowserMenuContext::PresetCallback PCPresetBrowserContextMenuContext::usePresetCallback() {
  return [](IZRPresetBrowserMenuContext* context, const std::string& presetId) {
    if (PCController* controller = controllerOf(context)) controller->PresetChanged(presetId, kPresetChangedHintUse);
  };
}

IZRPresetBrowserMenuContext::PresetCallback PCPresetBrowserContextMenuContext::insertPresetCallback() {
  // An empty function means no insert action. Availability is tested when the function is
  // requested, not again when it runs.
  if (!mController || !mController->isInsertPresetContextMenuAvailable()) return {};
  return [](IZRPresetBrowserMenuContext* context, const std::string& presetId) {
    if (PCController* controller = controllerOf(context)) controller->PresetChanged(presetId, kPresetChangedHintInsert);
  };
}

IZRPresetBrowserMenuContext::PresetCallback PCPresetBrowserContextMenuContext::updatePresetCallback() {
  return [](IZRPresetBrowserMenuContext* context, const std::string& presetId) {
    if (PCController* controller = controllerOf(context)) controller->updateCurrentPreset(presetId);
  };
}

IZRPresetBrowserMenuContext::ImportCallback PCPresetBrowserContextMenuContext::importPresetCallback() {
  return [](IZRPresetBrowserMenuContext* context) {
    PCController* controller = controllerOf(context);
    // The host is looked up at the time of the click; without a controller or a host the import is
    // skipped.
    if (HBXHost* host = controller ? controller->host() : nullptr) host->importPresets();
  };
}

IZRPresetBrowserMenuContext::CategoryExportCallback PCPresetBrowserContextMenuContext::exportPresetCategoryCallback() {
  return [](IZRPresetBrowserMenuContext* context, const std::string& categoryId, const ZRQtPath& folder) {
    PCController* controller = controllerOf(context);
    if (HBXHost* host = controller ? controller->host() : nullptr)
      host->exportPresetCategory(QString::fromStdString(categoryId), folder.text());
  };
}
