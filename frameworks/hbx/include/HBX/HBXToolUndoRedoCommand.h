// HBXToolUndoRedoCommand: the base of the undo commands that tools push. Besides what every
// framework command carries (layer id, applied mark) it keeps the result of its last undo or
// redo, because a command that finds its document or layer gone must refuse and say so
// (undo and redo themselves return nothing), and the recording of the stroke it undoes.
//
// HBXToolUndoRedoCommandFactory: what a tool registers to make its commands; the tool fills
// it during an edit and asks it for the command when the edit ends. Reference counted.
#pragma once

#include <HBX/HBXExport.h>
#include <HBX/HBXUndoCommand.h>

#include <ZRCore/CBaseCore.h>

class HBXRecording;

class HBX_EXPORT HBXToolUndoRedoCommand : public HBXUndoCommand {
 public:
  explicit HBXToolUndoRedoCommand(const QString& text = QString(), int32_t layerID = -1,
                                  QUndoCommand* parent = nullptr);
  ~HBXToolUndoRedoCommand() override;

  // The stroke's recording (retained; null lets it go).
  void setRecording(HBXRecording* recording);
  HBXRecording* recording() const { return mRecording; }

  // 0, or the code of the last undo or redo that refused or failed.
  int32_t lastResult() const { return mLastResult; }

 protected:
  void setLastResult(int32_t result) { mLastResult = result; }

 private:
  int32_t mLastResult = 0;
  HBXRecording* mRecording = nullptr;  // retained
};

class HBX_EXPORT HBXToolUndoRedoCommandFactory : public CBaseCore {
 public:
  // A new command for the edit just made (the caller owns it, usually pushing it), or null
  // when there is nothing to undo.
  virtual QUndoCommand* createUndoRedoCommand() = 0;

 protected:
  ~HBXToolUndoRedoCommandFactory() override = default;
};
