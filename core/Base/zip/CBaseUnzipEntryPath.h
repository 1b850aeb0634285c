// Where an extracted zip entry may go. Entry names come from the archive, so they are
// outside input: an entry is written only below the folder it is extracted into, and no
// symbolic link (in the archive or already on disk) takes it elsewhere.
//
// Every function works on open folder descriptors (borrowed unless said otherwise) with
// the *at system calls, so a path is never re-resolved after it was checked.
#pragma once

#include <minizip/unzip.h>

#include <stdint.h>
#include <string>
#include <vector>

namespace CBaseUnzipEntryPath {

// Whether an entry name may be extracted: not empty, not absolute, no ".." component.
// "." and empty components are allowed (and skipped by SplitName).
bool IsSafeName(const char* name);
// Whether the entry is a symbolic link: its external attributes carry a Unix file mode
// (high half) of the link type.
bool IsSymbolicLink(const unz_file_info64& info);
// The name's components without empty and "." ones; `isFolder` tells whether the name
// ends with "/".
std::vector<std::string> SplitName(const char* name, bool& isFolder);
// Opens the folder reached from `root` through the first `count` components, creating
// missing folders (mode 0777 less the umask). A component that is a symbolic link is
// refused with 1005 (logged). 0 and `folder` (a new descriptor the caller closes), or
// 1005, or errno.
int32_t OpenFolder(int root, const std::vector<std::string>& components, size_t count, int& folder);
// Creates or truncates the file `name` in `folder` for writing, never through a symbolic
// link (1005, logged). 0 and `file` (a new descriptor the caller closes), or 1005, or
// errno.
int32_t CreateFile(int folder, const std::string& name, int& file);

}  // namespace CBaseUnzipEntryPath
