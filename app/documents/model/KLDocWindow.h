// KLDocWindow: what the document manager asks of the window that shows documents: showing
// a newly opened document in a tab, saving, closing and asking about the current
// document, showing a document in a module's previewer and telling of a photo that did not
// open. The main window is the one; tests put their own in its place.
#pragma once

#include <HBX/HBXTypes.h>
#include <ZRDocument/ZRDocTypes.h>

#include <stdint.h>

class KLDoc;
class KLDocEditOptions;
class KLSaveInfo;
class QString;

class KLDocWindow {
 public:
  virtual ~KLDocWindow() = default;

  // A document the manager has just opened and added (borrowed): the window shows it, in a
  // tab of its own and selected when `inTab`. The manager makes it current afterwards; the
  // window calls nothing of the manager's meanwhile. A document that already has its tab
  // (the photo was opened again) only has that tab selected.
  virtual void showOpenedDoc(KLDoc* doc, bool inTab) = 0;
  // Saves the document as the request says: 0, 1007 when the user cancelled, or the failure.
  virtual int32_t DoSave(KLDoc* doc, KLSaveInfo& info) = 0;
  // Closes the current document without asking.
  virtual void DoClose() = 0;
  // Asks about the unsaved current document (Save, Don't Save, Cancel) and does what was
  // chosen: true when it is closed.
  virtual bool verifyWithUser() = 0;
  // The tab of the document, -1 when it has none; RemoveTab closes a tab.
  virtual int tabIndexOfDoc(KLDoc* doc) = 0;
  virtual void RemoveTab(int index) = 0;
  // The document is shown in the previewer a module asks for.
  virtual void setupPreviewer(KLDoc* doc, HBXPreviewer kind) = 0;
  // Fills the info pane of the document's navigator from the document and its file.
  virtual void reloadNavigatorInfo(KLDoc* doc) = 0;
  // Tells the user the photo `name` could not be opened, with the failure's code.
  virtual void showDocOpenedErrorDialog(const QString& name, int code) = 0;
};
