// Merging an XMP packet into a DNG file with exiv2, which rewrites the file's TIFF
// structure with the packet in place of the old one.
#include "DngSidecar.h"

#include <ZRCore/ZRErrors.h>

#include <exiv2/exiv2.hpp>

#include <climits>
#include <exception>
#include <memory>
#include <string>

namespace dngsidecar {

int32_t Merge(CFURLRef file, CFDataRef xmp) {
  if (!file || !xmp) return kZRBadArgumentErr;
  char path[PATH_MAX];
  if (!CFURLGetFileSystemRepresentation(file, true, reinterpret_cast<UInt8*>(path), sizeof(path))) return kZRBadArgumentErr;
  const std::string packet(reinterpret_cast<const char*>(CFDataGetBytePtr(xmp)), static_cast<size_t>(CFDataGetLength(xmp)));
  try {
    // exiv2 0.27 hands the image out in a std::auto_ptr; it is moved into a unique_ptr at once.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    std::unique_ptr<Exiv2::Image> image(Exiv2::ImageFactory::open(path).release());
#pragma GCC diagnostic pop
    if (!image || image->imageType() != Exiv2::ImageType::tiff) return kZRUnsupportedKindErr;
    image->readMetadata();
    // The packet must parse; a broken one would be written as it is otherwise.
    Exiv2::XmpData parsed;
    if (Exiv2::XmpParser::decode(parsed, packet) != 0) return kZRInvalidDataErr;
    image->setXmpPacket(packet);
    image->writeXmpFromPacket(true);
    image->writeMetadata();
    return 0;
  } catch (const Exiv2::AnyError&) {
    return kZRInvalidDataErr;
  } catch (const std::bad_alloc&) {
    return kZRAllocationErr;
  } catch (const std::exception&) {
    return kZRUnexpectedErr;
  }
}

}  // namespace dngsidecar
