// BRPresetBrowserContextMenuContext: the browse module's context of the preset browser's
// context menu. The browse module offers Use (the preset goes onto the selection), Update
// (enabled while the most-selected photo has settings), Import and the export of a
// category; delete, insert, rename, move and the export of one preset stay the browser's
// own. The controller makes one at construction with the host's preset browser and a
// function that pushes on the browse undo stack; the context registers itself with the
// browser and unregisters when detached or released. Reference counted; main thread.
#pragma once

#include <ZRWidgets/IZRPresetBrowserMenuContext.h>

#include <functional>

class BRController;
class IZrPresetBrowser;

class BRPresetBrowserContextMenuContext : public IZRPresetBrowserMenuContext {
 public:
  // `controller` and `browser` are borrowed (either may be null).
  BRPresetBrowserContextMenuContext(BRController* controller, IZrPresetBrowser* browser,
                                    std::function<void(QUndoCommand*)> push);

  BRController* controller() const { return mController; }
  // Unregisters from the browser and forgets the controller: entries of a menu still open
  // then do nothing.
  void detach();

  QWidget* parent() override;
  void pushUndoCommand(QUndoCommand* command) override;
  int32_t menuContextID() override { return 1; }
  IZRNDProgressProvider* makeProgressProvider() override { return nullptr; }
  IZRPreferences* makePreferences() override;
  bool menuItemState(const QString& command, EZRBrowserPresetMenuState state) override;
  PresetCallback updatePresetCallback() override;
  PresetCallback usePresetCallback() override;
  ImportCallback importPresetCallback() override;
  CategoryExportCallback exportPresetCategoryCallback() override;

 protected:
  ~BRPresetBrowserContextMenuContext() override;

 private:
  static BRController* controllerOf(IZRPresetBrowserMenuContext* context);

  BRController* mController;
  IZrPresetBrowser* mBrowser;
  std::function<void(QUndoCommand*)> mPush;
};
