// The ZRFileOperation flat interface: batches of copy and move commands over files and
// folders, run in one call with progress reported file by file. Items land in their
// destination folder under a new unique name ("a copy.txt", then "a copy1.txt"); nothing
// there is ever replaced. See BaseFileOperationMac.h for what performing does and
// returns.
//
// The handle is the operation object; Create gives one reference. Array, URL and
// progress arguments are borrowed (the operation retains what it keeps). An operation is
// used by one thread at a time; performing blocks the calling thread, on which the
// progress callbacks run.
#pragma once

#include "BaseFileOperation.h"
#include "CBaseProgress.h"
#include "ZRCoreExport.h"

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFURL.h>

#include <stdint.h>

ZRCORE_EXPORT __ZRFileOperation* ZRFileOperationCreate();  // +1, no commands
ZRCORE_EXPORT int32_t ZRFileOperationRetain(__ZRFileOperation* operation);   // the new count
ZRCORE_EXPORT int32_t ZRFileOperationRelease(__ZRFileOperation* operation);  // the new count; 0 destroyed it

// Append a command over the items (an array of file URLs) into the destination folder.
// 0, or 1005 (logged) for a null handle, array or folder.
ZRCORE_EXPORT int32_t ZRFileOperationCopyItems(__ZRFileOperation* operation, CFArrayRef items, CFURLRef destination);
ZRCORE_EXPORT int32_t ZRFileOperationMoveItems(__ZRFileOperation* operation, CFArrayRef items, CFURLRef destination);

// Runs every command in the order it was added, reporting to `progress` (may be null).
// 0, or the first failure (1007 when cancelled before any other failure); 1005 (logged)
// for a null handle.
ZRCORE_EXPORT int32_t ZRFileOperationPerformOperations(__ZRFileOperation* operation, __ZRProgress* progress);
