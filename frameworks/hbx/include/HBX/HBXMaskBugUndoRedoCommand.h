// HBXMaskBugUndoRedoCommand: undo and redo of a change to a bug mask's bug list, by the
// list before and after the change in its dictionary form (either may be null: no list).
// It keeps its document, the layer and mask ids and a flag that tells commands of a module
// to update their layer also on the first redo (alwaysUpdate).
//
// The document: the one given, or, once the tool hands the command its document link
// (setDocLink), the link's, so that a command that outlived its document refuses.
//
// Its own undo and redo give the list back to the mask through the document's mask bug
// tool ('PTbu', HBXMaskBugToolCtrlr::SetMaskBugModelSelector), but only while the tool
// exists, the document holds the layer and the mask is that layer's bug mask: a command
// of layers the document does not hold (a module's own) leaves the work to its subclass,
// which extends undo and redo and calls these first. The push's first redo (the change
// itself, already made) writes nothing. lastResult tells what the last undo or redo did
// (0, or 1016 when the mask was gone; nothing is written then).
//
// HBXToolMaskBugUndoRedoCommandFactory: what a mask bug tool fills with the document, the
// two lists, the ids and the flag (the setters keep their own reference on a dictionary and
// let the previous one go); its command is an HBXMaskBugUndoRedoCommand of those values, or
// the subclass's. Main thread only.
#pragma once

#include <HBX/HBXDocLink.h>
#include <HBX/HBXExport.h>
#include <HBX/HBXToolUndoRedoCommand.h>

#include <CoreFoundation/CFDictionary.h>

#include <QUndoCommand>

#include <memory>

class HBXDoc;

class HBX_EXPORT HBXMaskBugUndoRedoCommand : public QUndoCommand {
 public:
  // The dictionaries are retained; the document is lent and must outlive the command's use
  // (the document's own undo stack holds it).
  HBXMaskBugUndoRedoCommand(HBXDoc* doc, CFDictionaryRef before, CFDictionaryRef after, int layerID, int maskID,
                            bool alwaysUpdate, QUndoCommand* parent = nullptr);
  ~HBXMaskBugUndoRedoCommand() override;

  void undo() override;
  void redo() override;

  void setDocLink(std::shared_ptr<HBXDocLink> link) { mLink = std::move(link); }
  // The document (null once the link is cut).
  HBXDoc* doc() const { return mLink ? mLink->doc() : mDoc; }
  int layerID() const { return mLayerID; }
  int maskID() const { return mMaskID; }
  CFDictionaryRef beforeBugModel() const { return mBefore; }
  CFDictionaryRef afterBugModel() const { return mAfter; }
  bool alwaysUpdate() const { return mAlwaysUpdate; }
  int32_t lastResult() const { return mLastResult; }

 private:
  void restore(CFDictionaryRef model);

  HBXDoc* mDoc;  // lent
  std::shared_ptr<HBXDocLink> mLink;
  CFDictionaryRef mBefore;  // retained, may be null
  CFDictionaryRef mAfter;   // retained, may be null
  int mLayerID;
  int mMaskID;
  bool mAlwaysUpdate;
  bool mFirstRedo = true;
  int32_t mLastResult = 0;
};

class HBX_EXPORT HBXToolMaskBugUndoRedoCommandFactory : public HBXToolUndoRedoCommandFactory {
 public:
  HBXToolMaskBugUndoRedoCommandFactory() = default;

  void setDocument(HBXDoc* doc) { mDoc = doc; }
  HBXDoc* document() const { return mDoc; }
  // The tool's link to the document, handed to the command (see setDocLink).
  void setDocLink(std::shared_ptr<HBXDocLink> link) { mLink = std::move(link); }
  void setBeforeBugModel(CFDictionaryRef model);
  void setAfterBugModel(CFDictionaryRef model);
  CFDictionaryRef beforeBugModel() const { return mBefore; }
  CFDictionaryRef afterBugModel() const { return mAfter; }
  void setLayerID(int layerID) { mLayerID = layerID; }
  int layerID() const { return mLayerID; }
  void setMaskID(int maskID) { mMaskID = maskID; }
  int maskID() const { return mMaskID; }
  void setFlag(bool flag) { mFlag = flag; }
  bool flag() const { return mFlag; }

  // A new HBXMaskBugUndoRedoCommand of the values held.
  QUndoCommand* createUndoRedoCommand() override;

 protected:
  ~HBXToolMaskBugUndoRedoCommandFactory() override;

 private:
  HBXDoc* mDoc = nullptr;  // lent
  std::shared_ptr<HBXDocLink> mLink;
  CFDictionaryRef mBefore = nullptr;  // retained
  CFDictionaryRef mAfter = nullptr;   // retained
  int mLayerID = -1;
  int mMaskID = -1;
  bool mFlag = false;
};
