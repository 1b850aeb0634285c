// The values every file operation of the browser passes around: what an item is to its
// group, which paths an existence test looks at, which operation runs and where it was
// started from.
#pragma once

#include <stdint.h>

// What an item is to its group.
enum KLFileOpItemRole : int32_t {
  kFileOpRoleAny = 0,      // only as a filter: items of every role
  kFileOpRolePrimary = 1,  // a photo, another file or a folder the user acted on (or one inside a copied folder)
  kFileOpRoleSidecar = 2,  // an XMP or settings sidecar travelling with its photo
};

// Which paths KLFileOpItemGroup::itemsExist looks at.
enum KLFileOpExistType : int32_t {
  kFileOpExistSource = 0,       // every value but 1 tests the sources
  kFileOpExistDestination = 1,
};

enum KLFileOpCmd : int32_t {
  kFileOpCmdNone = 0,
  kFileOpCmdCopy = 1,
  kFileOpCmdMove = 2,
  kFileOpCmdRecycle = 3,        // move to the trash
  kFileOpCmdRestoreRecycle = 4, // take back out of the trash
  kFileOpCmdDelete = 5,         // for good
  kFileOpCmdCreateFolder = 6,
  kFileOpCmdRename = 7,
};

// Where an operation was started from.
enum KLFileOpContext : int32_t {
  kFileOpContextBrowser = 0,      // a browser grid or detail view
  kFileOpContextFoldersPane = 1,  // the folders pane
};

// The answer to a name collision of a group.
enum KLFileOpResolution : int32_t {
  kFileOpResolutionNone = 0,
  kFileOpResolutionUniqueName = 1,  // "Keep Both", or a copy into the items' own folder
  kFileOpResolutionReplace = 2,     // what is in the way goes to the trash first ("Replace")
};
