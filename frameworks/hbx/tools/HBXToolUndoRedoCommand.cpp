/*
 * Holds the reference-counted objects behind undo steps: a command keeps its recording, and the
 * tile factory keeps a before and an after image. Setting null drops what was held.
 */
#include <HBX/HBXToolImageTileUndoRedoCommandFactory.h>
#include <HBX/HBXRecording.h>
#include <HBX/HBXToolUndoRedoCommand.h>

#include <ZRCore/ZRImage.h>

HBXToolUndoRedoCommand::HBXToolUndoRedoCommand(const QString& text, int32_t layerID, QUndoCommand* parent)
    : HBXUndoCommand(text, layerID, parent) {}

HBXToolUndoRedoCommand::~HBXToolUndoRedoCommand() {
  if (mRecording) mRecording->Release();
}

void HBXToolUndoRedoCommand::setRecording(HBXRecording* recording) {
  if (recording == mRecording) return;
  // Both objects are briefly held, so releasing the old recording cannot take the new one with it.
  if (recording) recording->AddRef();
  if (mRecording) mRecording->Release();
  mRecording = recording;
}

HBXToolImageTileUndoRedoCommandFactory::~HBXToolImageTileUndoRedoCommandFactory() { clearTiles(); }

void HBXToolImageTileUndoRedoCommandFactory::setBeforeTile(__ZRImage* image) {
  // Retained first: if the image is already mBefore and has no other owner, releasing it first
  // would destroy it.
  if (image) ZRImageRetain(image);
  if (mBefore) ZRImageRelease(mBefore);
  mBefore = image;
}

void HBXToolImageTileUndoRedoCommandFactory::setAfterTile(__ZRImage* image) {
  if (image) ZRImageRetain(image);
  if (mAfter) ZRImageRelease(mAfter);
  mAfter = image;
}

void HBXToolImageTileUndoRedoCommandFactory::clearTiles() {
  // Each setter leaves its member null, so clearing twice, or clearing and then destroying,
  // releases nothing twice.
  setBeforeTile(nullptr);
  setAfterTile(nullptr);
}
