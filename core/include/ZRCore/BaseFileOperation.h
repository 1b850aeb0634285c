// BaseFileOperation: a batch of copy and move commands over lists of files and folders,
// run in one call that reports progress file by file and can be cancelled through the
// progress report. Items land in their destination folder under a new unique name ("a
// copy.txt", "a copy1.txt", ...), so nothing there is ever replaced.
//
// A file operation is filled, performed and released; its commands stay after a perform,
// so performing again repeats them. It is used by one thread at a time, and performing
// blocks that thread until every command is done. The handle of the flat interface
// (__ZRFileOperation) is the object itself.
#pragma once

#include "BaseFileOperationCmd.h"
#include "CBaseCore.h"
#include "CBaseProgress.h"
#include "ZRCoreExport.h"

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFURL.h>

#include <stdint.h>

class BaseFileOperation;
typedef class BaseFileOperation __ZRFileOperation;

class ZRCORE_EXPORT BaseFileOperation : public CBaseCore {
 public:
  BaseFileOperation();
  // Releases the progress report and the commands.
  ~BaseFileOperation() override;

  // The progress report of the operation (borrowed, may be null): retained, the one it
  // replaces released.
  void setProgress(__ZRProgress* progress);
  __ZRProgress* getProgress() const { return mProgress; }  // lent

  // Append a copy or a move command of the items (an array of file URLs) into the
  // destination folder; both are borrowed and retained by the command. 0, or 1005
  // (logged) when either is null.
  int32_t copyItems(CFArrayRef items, CFURLRef destination);
  int32_t moveItems(CFArrayRef items, CFURLRef destination);
  // The commands in the order they were added (lent; the array owns them).
  CFArrayRef getCommands() const { return mCommands; }

  // Stores the progress report (borrowed, may be null; retained) and runs every command
  // in order; see the platform class for the result.
  virtual int32_t performOperations(__ZRProgress* progress) = 0;

 private:
  int32_t addCommand(FileOperationCmdKind kind, CFArrayRef items, CFURLRef destination);

  __ZRProgress* mProgress = nullptr;  // retained
  CFMutableArrayRef mCommands;        // of BaseFileOperationCmd, owned through the array
};
