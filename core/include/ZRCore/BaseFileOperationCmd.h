// BaseFileOperationCmd: one command of a file operation: what to do (copy or move), with
// which items, into which folder. Filled by BaseFileOperation and read when it performs;
// used by one thread at a time.
#pragma once

#include "CBaseCore.h"
#include "ZRCoreExport.h"

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFURL.h>

#include <stdint.h>

// The kind of a command.
typedef int32_t FileOperationCmdKind;
enum : FileOperationCmdKind {
  kFileOperationCmdNone = 0,  // a command not yet given a kind; performing skips it
  kFileOperationCmdCopy = 1,
  kFileOperationCmdMove = 2,
};

class ZRCORE_EXPORT BaseFileOperationCmd : public CBaseCore {
 public:
  BaseFileOperationCmd() = default;
  // Releases the items and the destination.
  ~BaseFileOperationCmd() override;

  void setKind(FileOperationCmdKind kind) { mKind = kind; }
  FileOperationCmdKind getKind() const { return mKind; }
  // The items: an array of file URLs. The array (borrowed, may be null) is retained, the
  // one it replaces released.
  void setItems(CFArrayRef items);
  CFArrayRef getItems() const { return mItems; }  // lent; null until set
  // The folder the items go into (borrowed, may be null): retained, the old one released.
  void setDestination(CFURLRef destination);
  CFURLRef getDestination() const { return mDestination; }  // lent; null until set

 private:
  FileOperationCmdKind mKind = kFileOperationCmdNone;
  CFArrayRef mItems = nullptr;        // retained
  CFURLRef mDestination = nullptr;    // retained
};
