/*
 * Keeps a process-wide list of makers, filled by static registration objects and searched by type
 * and implementation, beside two separately held sets of installed services. Find and Replace work
 * on the list under its lock, and Make runs whatever maker Find returns.
 */
#include "ImageFormatRegistry.h"

#include "CImageFormat.h"
#include "InstalledProcs.h"

#include <mutex>
#include <new>
#include <vector>

namespace {

struct Entry {
  ZRImageFormatType type;
  ZRImageFormatImplementation impl;
  ImageFormatMaker maker;
};

// The registered makers. Registrations run while the library loads, lookups from any
// thread afterwards; the lock guards the list.
struct Makers {
  std::mutex lock;
  std::vector<Entry> entries;
};

// Built on first use, so that registration objects in other source files find the list ready
// whatever order the files are initialised in.
Makers& TheMakers() {
  static Makers makers;
  return makers;
}

InstalledProcs<ImageFormatRegistry::RawReaderServices>& RawServices() {
  static InstalledProcs<ImageFormatRegistry::RawReaderServices> services;
  return services;
}

InstalledProcs<ImageFormatRegistry::PreviewExtractor>& Extractor() {
  static InstalledProcs<ImageFormatRegistry::PreviewExtractor> extractor;
  return extractor;
}

}  // namespace

ImageFormatRegistration::ImageFormatRegistration(ZRImageFormatType type, ZRImageFormatImplementation impl,
                                                 ImageFormatMaker maker) {
  Makers& makers = TheMakers();
  std::lock_guard<std::mutex> guard(makers.lock);
  makers.entries.push_back(Entry{type, impl, maker});
}

namespace ImageFormatRegistry {

ImageFormatMaker Find(ZRImageFormatType type, ZRImageFormatImplementation impl) {
  Makers& makers = TheMakers();
  std::lock_guard<std::mutex> guard(makers.lock);
  ImageFormatMaker any = nullptr;
  for (const Entry& entry : makers.entries) {
    if (entry.type != type) continue;
    // With makers for kAnyImpl and for 2, asking for 2 gives the second and asking for 3 the
    // first, whatever their order in the list. A null maker in an exact entry is returned as it
    // is, without falling back to kAnyImpl.
    if (entry.impl == impl) return entry.maker;
    if (entry.impl == kAnyImpl && !any) any = entry.maker;
  }
  return any;
}

ImageFormatMaker Replace(ZRImageFormatType type, ZRImageFormatImplementation impl, ImageFormatMaker maker) {
  Makers& makers = TheMakers();
  std::lock_guard<std::mutex> guard(makers.lock);
  for (Entry& entry : makers.entries) {
    // Changes the first exact match, which is the one Find returns for this pair.
    if (entry.type == type && entry.impl == impl) {
      const ImageFormatMaker previous = entry.maker;
      entry.maker = maker;
      return previous;
    }
  }
  makers.entries.insert(makers.entries.begin(), Entry{type, impl, maker});
  return nullptr;
}

CImageFormat* Make(ZRImageFormatType type, ZRImageFormatImplementation impl) {
  // Find has released the lock by the time the maker runs, so a maker may use the registry itself.
  const ImageFormatMaker maker = Find(type, impl);
  return maker ? maker() : nullptr;
}

void SetRawReaderServices(const RawReaderServices* services) { RawServices().Set(services); }
RawReaderServices GetRawReaderServices() { return RawServices().Get(); }
void SetPreviewExtractor(const PreviewExtractor* extractor) { Extractor().Set(extractor); }
PreviewExtractor GetPreviewExtractor() { return Extractor().Get(); }

}  // namespace ImageFormatRegistry
