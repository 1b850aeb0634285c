// PCPresetBrowserContextMenuContext: the editing module's context of the preset browser's
// context menu. The browser builds the menu of a preset or a category and asks the context
// which entries to offer and what each does: the module offers Use, Insert (only where an
// effect can take a preset: the effects personality with at least one effect), Update,
// Import and the export of a category; delete, rename, move and the export of one preset
// stay the browser's own.
//
// The personality controller makes one when it activates and drops it when it leaves;
// the context registers itself with the browser it is given and unregisters at its end.
// The entries' functions act through the context they are called with, so an entry that
// runs after the controller was forgotten does nothing. Reference counted; main thread.
#pragma once

#include <ZRWidgets/IZRPresetBrowserMenuContext.h>

#include <functional>

class IZrPresetBrowser;
class PCController;

class PCPresetBrowserContextMenuContext : public IZRPresetBrowserMenuContext {
 public:
  // `controller` and `browser` are borrowed (either may be null); `push` takes the
  // commands an entry makes.
  PCPresetBrowserContextMenuContext(PCController* controller, IZrPresetBrowser* browser,
                                    std::function<void(QUndoCommand*)> push);

  PCController* controller() const { return mController; }
  IZrPresetBrowser* browser() const { return mBrowser; }
  // Unregisters from the browser and forgets the controller and the browser: the entries
  // still held by an open menu then do nothing.
  void detach();

  QWidget* parent() override;
  void pushUndoCommand(QUndoCommand* command) override;
  int32_t menuContextID() override { return 2; }
  IZRNDProgressProvider* makeProgressProvider() override { return nullptr; }
  // The application's shared preferences (their reference counting does nothing).
  IZRPreferences* makePreferences() override;
  PresetCallback usePresetCallback() override;
  PresetCallback insertPresetCallback() override;
  PresetCallback updatePresetCallback() override;
  ImportCallback importPresetCallback() override;
  CategoryExportCallback exportPresetCategoryCallback() override;

 protected:
  ~PCPresetBrowserContextMenuContext() override;

 private:
  // The controller of the context an entry was called with, or null.
  static PCController* controllerOf(IZRPresetBrowserMenuContext* context);

  PCController* mController;
  IZrPresetBrowser* mBrowser;
  std::function<void(QUndoCommand*)> mPush;
};
