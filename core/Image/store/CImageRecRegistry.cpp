// The class-wide registry of image records: a set that callers fill (records never add
// themselves), for counting images and naming the ones still alive in reports.
#include "CImageRec.h"

#include <atomic>
#include <mutex>
#include <set>

namespace {

struct Registry {
  std::mutex lock;  // guards `images`; taken by the registry statics only
  std::set<CImageRec*> images;
  std::atomic<int32_t> count{0};
};

// Made at first use and destroyed at exit.
Registry& GetRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

void CImageRec::AddImage(CImageRec* image) {
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  if (registry.images.insert(image).second) registry.count.fetch_add(1);
}

void CImageRec::RemoveImage(CImageRec* image) {
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  if (registry.images.erase(image) != 0) registry.count.fetch_sub(1);
}

int32_t CImageRec::GetTotalImages() { return GetRegistry().count.load(); }

void CImageRec::DumpImageReport() {
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  for (CImageRec* image : registry.images)
    if (image->GetName()) CFShow(image->GetName());
}
