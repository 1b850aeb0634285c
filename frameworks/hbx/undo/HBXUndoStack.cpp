#include <HBX/HBXUndoCommand.h>
#include <HBX/HBXUndoStack.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

HBXUndoStack::HBXUndoStack(QObject* parent) : QUndoStack(parent) {}

HBXUndoStack::~HBXUndoStack() = default;

void HBXUndoStack::push(QUndoCommand* command) {
  if (!command) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return;
  }
  QUndoStack::push(command);
  // The pushed command may have been merged into the one on top, or dropped as obsolete:
  // announce the command that is on top now, never a pointer the push may have deleted. A
  // push discards the commands above the index, so the last command is the top one; inside
  // an open macro it is the macro being built.
  const int top = count() - 1;
  emit undoCommandPushed(top >= 0 ? const_cast<QUndoCommand*>(QUndoStack::command(top)) : nullptr);
}

bool HBXUndoStack::isHBXUndoCommand(const QUndoCommand* command) {
  return dynamic_cast<const HBXUndoCommand*>(command) != nullptr;
}

int32_t HBXUndoStack::layerID(const QUndoCommand* command) {
  const auto* own = dynamic_cast<const HBXUndoCommand*>(command);
  return own ? own->layerID() : -1;
}
