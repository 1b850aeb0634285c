// BaseFileOperationMac: the platform's file operation (the class name is the one the
// libraries' callers know; it runs on Linux's own calls). Moves are renames through the
// file-system services; copies are tree copies that report each file to the progress
// report and stop when it answers anything but 0.
#pragma once

#include "BaseFileOperation.h"

#include <CoreFoundation/CFURL.h>

#include <stdint.h>

class BaseFileOperationMac : public BaseFileOperation {
 public:
  BaseFileOperationMac() = default;

  // Stores the progress report (borrowed, may be null; retained) and runs the commands in
  // the order they were added, each over its items in order:
  // - each item goes into the command's destination folder under a unique name: its name
  //   (its extension kept apart unless it is a folder), a space and the localised text of
  //   "copy", and from the second try on a counter right after that text;
  // - a move is one move through the file-system services, without progress;
  // - a copy is a tree copy with data, permissions, times and extended attributes. Every
  //   event of the copy advances the current stage (update with 0); every file of the
  //   tree begins a new stage (the next stage number) named with the file's name. An
  //   answer other than 0 stops the copy and removes what it made.
  // A failing item does not stop the items after it. A cancel, from the report's answer
  // 1007 or from its cancel flag (checked before each item and at each copy event), stops
  // every item and command still to come.
  // The result is 0 when every item succeeded (and with no commands or no items), else
  // the first failure in the order the items ran, a cancel included (1007): the
  // platform's errno, 1005 for an item that is not a file URL, or the report's answer.
  // Failures are logged once where they are detected; a cancel is not logged.
  int32_t performOperations(__ZRProgress* progress) override;

 private:
  // Whether the stored report asks to cancel.
  bool isCancelled() const;
  // One item (borrowed) of a command into the destination folder (borrowed); its result.
  int32_t performItem(FileOperationCmdKind kind, CFTypeRef item, CFURLRef destination);
};
