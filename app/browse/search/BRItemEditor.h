// BRItemEditor: ratings, colour labels and like flags of photos as undoable metadata edits
// on the browse undo stack, with auto-advance inside a scope that asks for it, and quarter
// turns through the editing module's rotate command (PCRotateCommand). Main thread.
#pragma once

#include "BREditMetaDataMsg.h"
#include "BRSearchServices.h"

#include <ZRQtStack/ZRCoreStackGeometry.h>
#include <ZRQtExplore/ZRExploreKey.h>

#include <QList>
#include <QString>
#include <QUndoCommand>

#include <functional>
#include <memory>

class BRGridController;
class BRPreview;
class BRUndoCmdEditMetaData;
class HBXUndoStack;
class PCRotateViews;

class BRItemEditor {
 public:
  // What the edits reach of the module; each answers now, when asked.
  struct Module {
    std::function<BRGridController*()> grid;
    std::function<BRPreview*()> preview;
    std::function<bool()> active;
    // The metadata edit of the keys, not yet preflighted (the caller owns it).
    std::function<BRUndoCmdEditMetaData*(const QList<ZRExploreKey>&, const BREditMetaDataMsg&)> makeEdit;
    // Pushes onto the browse undo stack, which runs the command.
    std::function<void(QUndoCommand*)> pushUndo;
    std::function<HBXUndoStack*()> undoStack;
    // A rotation asked for while another module is active goes to that module.
    std::function<void(const QList<ZRExploreKey>&, bool clockwise)> rotateInCurrentModule;
    // The views that follow a quarter turn, handed to the rotate command; may be null.
    std::shared_ptr<PCRotateViews> rotateViews;
  };

  BRItemEditor(const BRSearchServices& services, Module module);

  bool saveRating(const QList<ZRExploreKey>& keys, int32_t rating);
  bool saveLabel(const QList<ZRExploreKey>& keys, const QString& label);
  bool saveUserFlag(const QList<ZRExploreKey>& keys, BrowserItemUserFlag flag);
  bool pushBrowseItemMetaDataChange(const QList<ZRExploreKey>& keys, const BItemMetadataParams& params);
  // Quarter turns. 0 in every case; a failed first run clears the browse undo stack.
  // Without the editing module's rotate command nothing turns (1063, logged).
  int32_t rotate(const QList<ZRExploreKey>& keys, ZRCoreRotateDirection direction);

  // Auto-advance: the setting on and an edit inside a scope that asks for it.
  bool isAutoAdvanceActive() const;
  void beginAutoAdvanceScope() { ++mAutoAdvanceScope; }
  void endAutoAdvanceScope() {
    if (mAutoAdvanceScope > 0) --mAutoAdvanceScope;
  }

 private:
  // Pushes the edit and narrows the grid's filter to the new values.
  bool pushAndFilter(const QList<ZRExploreKey>& keys, const BItemMetadataParams& params);

  const BRSearchServices mServices;
  Module mModule;
  int32_t mAutoAdvanceScope = 0;
};
