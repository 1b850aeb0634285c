// DPUndoCommand: the base of undo commands of the develop personality. It keeps the
// develop controller (one reference, for the command's life) and what a develop command
// works with, taken from the controller when the command is made: the develop view and
// hub, the tool controller, the host and the document. It follows the hub's
// deactivating(bool) notice, so that a command run while the personality is being left
// can tell (deactivating()). undo and redo are the subclass's.
//
// The before/after display's effects engine is not part of the editing view of this
// build (PCView has none), so no engine hub is kept. Main thread.
#pragma once

#include <QObject>
#include <QString>
#include <QUndoCommand>

class DPController;
class DPEmitter;
class DPView;
class HBXDoc;
class HBXHost;
class PCToolController;

class DPUndoCommand : public QObject, public QUndoCommand {
  Q_OBJECT

 public:
  DPUndoCommand(DPController* controller, const QString& text);
  ~DPUndoCommand() override;

  void undo() override = 0;
  void redo() override = 0;

  DPController* controller() const { return mController; }
  DPView* view() const { return mView; }
  DPEmitter* emitter() const { return mEmitter; }
  PCToolController* toolController() const { return mToolController; }
  HBXHost* host() const { return mHost; }
  HBXDoc* doc() const { return mDoc; }
  bool deactivating() const { return mDeactivating; }

 private slots:
  void deactivatingSlot(bool deactivating) { mDeactivating = deactivating; }

 private:
  DPController* mController = nullptr;  // one reference
  DPView* mView = nullptr;              // lent, the controller's
  DPEmitter* mEmitter = nullptr;        // lent, the controller's
  PCToolController* mToolController = nullptr;
  HBXHost* mHost = nullptr;
  HBXDoc* mDoc = nullptr;
  bool mDeactivating = false;
};
