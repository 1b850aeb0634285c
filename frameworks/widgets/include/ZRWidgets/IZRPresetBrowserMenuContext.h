// IZRPresetBrowserMenuContext: what a preset browser asks when it builds the context menu
// of a preset or a category: the module that is active supplies one (registered with
// IZrPresetBrowser::registerMenuContext) and says which entries to offer and what each
// does. A callback that is an empty function means the entry is not offered. Reference
// counted; main thread.
#pragma once

#include <ZRWidgets/IZRPresetBrowserMenuProvider.h>
#include <ZRWidgets/ZRWidgetsExport.h>

#include <ZRCore/CBaseCore.h>
#include <ZRQtBase/ZRQtPath.h>

#include <QString>

#include <functional>
#include <string>

class IZRNDProgressProvider;
class IZRPreferences;
class QUndoCommand;
class QWidget;

class ZRWIDGETS_EXPORT IZRPresetBrowserMenuContext : public CBaseCore {
 public:
  // (context, preset identifier)
  typedef std::function<void(IZRPresetBrowserMenuContext*, const std::string&)> PresetCallback;
  // (context)
  typedef std::function<void(IZRPresetBrowserMenuContext*)> ImportCallback;
  // (context, category identifier, destination folder)
  typedef std::function<void(IZRPresetBrowserMenuContext*, const std::string&, const ZRQtPath&)>
      CategoryExportCallback;

  // The window dialogs of the menu's entries belong to (lent; may be null).
  virtual QWidget* parent() = 0;
  // Takes an undo command made by an entry (the context pushes it where it belongs).
  virtual void pushUndoCommand(QUndoCommand* command) = 0;
  // Which module the context is (the browser may remember per-context choices).
  virtual int32_t menuContextID() = 0;
  // +1 each, or null.
  virtual IZRNDProgressProvider* makeProgressProvider() = 0;
  virtual IZRPreferences* makePreferences() = 0;

  // Whether the entry is enabled (state 0) or shown (state 1); true unless overridden.
  virtual bool menuItemState(const QString& command, EZRBrowserPresetMenuState state);
  // The entries' actions; empty unless overridden.
  virtual PresetCallback deletePresetCallback();
  virtual PresetCallback updatePresetCallback();
  virtual PresetCallback usePresetCallback();
  virtual PresetCallback insertPresetCallback();
  virtual PresetCallback renamePresetCallback();
  virtual PresetCallback movePresetCallback();
  virtual ImportCallback importPresetCallback();
  virtual PresetCallback exportPresetCallback();
  virtual CategoryExportCallback exportPresetCategoryCallback();
};
