#include "DocInProgressList.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRFileMgr.h>
#include <ZRCore/ZRLog.h>

#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

namespace docinprogress {
namespace {

struct Entry {
  CFStringRef path;  // owned
  int32_t threadID;
};

// `lock` guards `entries`; taken by every operation below for its whole length.
struct List {
  std::mutex lock;
  std::vector<Entry> entries;
};

// Made when the library is loaded and kept until the process ends (never destroyed, so a
// reader that runs late in the process's exit still finds it).
List& TheList() {
  static List* list = new List();
  return *list;
}
[[maybe_unused]] const List& kMadeAtLoad = TheList();

// +1: the file's path as a UTF-8 based string; null when the URL has none.
CFStringRef CreatePathString(CFURLRef file) {
  if (!file) return nullptr;
  char* path = ZRFileMgrGetFileSystemRepresentationUTF8Copy(file);
  if (!path) return nullptr;
  CFStringRef string = CFStringCreateWithCString(nullptr, path, kCFStringEncodingUTF8);
  std::free(path);
  return string;
}

}  // namespace

void Add(CFURLRef file, int32_t threadID) {
  CFStringRef path = CreatePathString(file);
  if (!path) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return;
  }
  List& list = TheList();
  std::lock_guard<std::mutex> guard(list.lock);
  try {
    list.entries.push_back(Entry{path, threadID});
  } catch (const std::bad_alloc&) {
    ZR_LOG_EVENT(kZRAllocationErr);
    CFRelease(path);
  }
}

void Remove(CFURLRef file, int32_t threadID) {
  CFStringRef path = CreatePathString(file);
  if (!path) return;
  List& list = TheList();
  {
    std::lock_guard<std::mutex> guard(list.lock);
    for (auto entry = list.entries.begin(); entry != list.entries.end(); ++entry) {
      if (entry->threadID == threadID && CFStringCompare(entry->path, path, 0) == kCFCompareEqualTo) {
        CFRelease(entry->path);
        list.entries.erase(entry);
        break;
      }
    }
  }
  CFRelease(path);
}

int32_t Count() {
  List& list = TheList();
  std::lock_guard<std::mutex> guard(list.lock);
  return static_cast<int32_t>(list.entries.size());
}

bool Get(int32_t index, CFStringRef& path, int32_t& threadID) {
  path = nullptr;
  threadID = 0;
  List& list = TheList();
  std::lock_guard<std::mutex> guard(list.lock);
  if (index < 0 || static_cast<size_t>(index) >= list.entries.size()) return false;
  path = list.entries[static_cast<size_t>(index)].path;
  threadID = list.entries[static_cast<size_t>(index)].threadID;
  return true;
}

}  // namespace docinprogress
