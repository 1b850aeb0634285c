// The process-wide list of files being read at this moment, with the thread reading each.
// The image-format framework adds a file just before it opens it for reading and removes
// it when the read has finished; after a crash, the application's crash tracker lists what
// was being read. Paths of any length are kept whole: a file the list could not hold would
// be missed by the tracker exactly when it matters.
//
// Thread-safe: one mutex guards the list; every operation takes it for its own duration.
// A path handed out by Get is lent: it stays valid while its entry is in the list.
#pragma once

#include <CoreFoundation/CFString.h>
#include <CoreFoundation/CFURL.h>

#include <stdint.h>

namespace docinprogress {

void Add(CFURLRef file, int32_t threadID);
// Removes the first entry of the thread whose path equals the file's.
void Remove(CFURLRef file, int32_t threadID);
int32_t Count();
// True and the entry (path lent) for an index within the list; false, null and 0 otherwise.
bool Get(int32_t index, CFStringRef& path, int32_t& threadID);

}  // namespace docinprogress
