/*
 * Stores one edit; the constructor takes the new value before the old.
 */
#include <HBX/EEUndoCommand.h>

EEUndoCommand::EEUndoCommand(const ZRString& key, const ZRVariant& newValue, const ZRVariant& oldValue)
    : mKey(key), mNewValue(newValue), mOldValue(oldValue) {}

EEUndoCommand::~EEUndoCommand() = default;
