// ZRCoreStackCmd: the base of the stack's undo commands (QUndoCommand): the controller,
// group and bundle concerned (retained), the bundle's settings before and after the
// change (archive dictionaries, ZRCoreStackBundle::createInfoUndo) and, when asked for,
// its mask before and after (detached copies).
//
// An undo stack's push runs redo at once; a command whose change the caller already made
// has its `applied` flag set before the push and leaves the bundle as it is then. A
// command that is never pushed is deleted by whoever made it; its destructor lets go of
// everything it holds.
//
// Main thread (the undo stack's thread) only.
#pragma once

#include <ZRQtStack/ZRQtStackExport.h>

#include <CoreFoundation/CFDictionary.h>

#include <QString>
#include <QUndoCommand>

#include <stdint.h>

class ZRCoreStackBundle;
class ZRCoreStackCtrlr;
class ZRCoreStackGroup;
class ZRCoreStackMaskGroup;

class ZRQTSTACK_EXPORT ZRCoreStackCmd : public QUndoCommand {
 public:
  ZRCoreStackCmd(ZRCoreStackCtrlr* ctrlr, ZRCoreStackGroup* group, ZRCoreStackBundle* bundle,
                 QUndoCommand* parent = nullptr);
  ~ZRCoreStackCmd() override;

  // The change was made before the push: the push records the after-state and changes
  // nothing.
  bool applied = false;

  // Settings before and after (retained; null clears).
  void setOrigInfo(CFDictionaryRef info);
  void setInfo(CFDictionaryRef info);
  // The bundle's current settings as the state before or after.
  void loadOrigInfoFromBundle(ZRCoreStackBundle* bundle);
  void loadInfoFromBundle(ZRCoreStackBundle* bundle);
  CFDictionaryRef origInfo() const { return mOrigInfo; }  // lent, or null
  CFDictionaryRef info() const { return mInfo; }          // lent, or null

  // Masks before and after (retained; null means "no mask"). Setting or loading one makes
  // the command restore that mask as well; a mask never given is left as the bundle has it.
  void setOrigMask(ZRCoreStackMaskGroup* mask);
  void setMask(ZRCoreStackMaskGroup* mask);
  // A copy of the bundle's current mask (or none) as the mask before or after.
  void loadOrigMaskFromBundle(ZRCoreStackBundle* bundle);
  void loadMaskFromBundle(ZRCoreStackBundle* bundle);
  bool tracksMask() const { return mTracksMask; }

  ZRCoreStackCtrlr* stackCtrlr() const { return mCtrlr; }
  ZRCoreStackGroup* group() const { return mGroup; }
  ZRCoreStackBundle* bundle() const { return mBundle; }

 protected:
  // Puts the bundle into a recorded state (settings when given, the mask when given)
  // through the controller, then asks for a render.
  void applyState(CFDictionaryRef info, ZRCoreStackMaskGroup* mask, bool maskGiven);
  // Whether the caller gave an after-state (settings or mask) to apply.
  bool hasAfterState() const { return mInfo || mMaskGiven; }
  // Takes the bundle's present settings (and mask, when tracked) as the after-state.
  void recordAfterState();
  // The same for the before-state.
  void recordBeforeState();

  ZRCoreStackCtrlr* mCtrlr;    // retained
  ZRCoreStackGroup* mGroup;    // retained, may be null
  ZRCoreStackBundle* mBundle;  // retained, may be null

 private:
  CFDictionaryRef mOrigInfo = nullptr;          // retained
  CFDictionaryRef mInfo = nullptr;              // retained
  ZRCoreStackMaskGroup* mOrigMask = nullptr;    // retained
  ZRCoreStackMaskGroup* mMask = nullptr;        // retained
  bool mTracksMask = false;
  bool mOrigMaskGiven = false;
  bool mMaskGiven = false;

  friend class ZRCoreStackCmdBundleChange;
  friend class ZRCoreStackCmdBundleReset;
};
