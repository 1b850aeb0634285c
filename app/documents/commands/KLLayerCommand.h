// KLLayerCommand: the base of the layer and smart-item undo commands of a document.
//
// A command is bound to the document that made it: it works on that document whichever one
// is current when the user undoes, so undoing in one tab never edits another. It names its
// layers by index and, beside each index, by the layer's id: before it acts it checks that
// each layer is where it expects it. A layer that is not (an edit outside the undo history
// moved or removed it) is a failure 1016, logged once; the command is then latched and every
// later undo and redo does nothing, so it never works on the wrong layers. Subclasses latch
// their own failures the same way.
//
// Main thread only, like the stack that holds the command.
#pragma once

#include <HBX/HBXUndoCommand.h>

#include <QList>
#include <QString>

class KLDoc;
class KLLayer;

class KLLayerCommand : public HBXUndoCommand {
 public:
  // The failure that latched the command; 0 while it works.
  int32_t error() const { return mError; }
  KLDoc* document() const { return mDoc; }

 protected:
  // The document owns the stack that will hold the command, so it outlives it (not retained).
  KLLayerCommand(KLDoc* doc, const QString& text, int32_t layerID = -1);

  virtual void redoLayers() = 0;
  virtual void undoLayers() = 0;

  // The id of the layer at the index (0x7fff: the overlay layer); -1 when there is none.
  int32_t idAt(int index) const;
  // The ids of the layers at the indexes, in list order.
  QList<int32_t> idsAt(const QList<int>& indexes) const;
  // Whether the layer at `index` has `layerID`; otherwise latches 1016, logged with `where`.
  bool expect(int index, int32_t layerID, const char* where);
  bool expect(const QList<int>& indexes, const QList<int32_t>& ids, const char* where);
  // Latches a failure. `log` false for a failure already logged where it was found.
  void fail(int32_t code, const char* where, bool log);
  // The masks of the layers at the indexes changed: the view keeps the layers it drew and
  // the Layers pane their rows, so both are told, or they go on showing the masks from
  // before.
  void showMasksChanged(const QList<int>& indexes);

  KLDoc* const mDoc;

 private:
  void redoCommand() final;
  void undoCommand() final;

  int32_t mError = 0;
};
