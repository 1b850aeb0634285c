// Merging an XMP packet into a DNG file with exiv2, which rewrites the file's TIFF
// structure with the packet in place of the old one.
#include "DngSidecar.h"

#include <ZRCore/ZRErrors.h>

#include <exiv2/exiv2.hpp>

#include <climits>
#include <exception>
#include <string>

namespace dngsidecar {

int32_t Merge(CFURLRef file, CFDataRef xmp) {
  if (!file || !xmp) return kZRBadArgumentErr;
  char path[PATH_MAX];
  if (!CFURLGetFileSystemRepresentation(file, true, reinterpret_cast<UInt8*>(path), sizeof(path))) return kZRBadArgumentErr;
  const std::string packet(reinterpret_cast<const char*>(CFDataGetBytePtr(xmp)), static_cast<size_t>(CFDataGetLength(xmp)));
  try {
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(path);
    if (!image.get() || image->imageType() != Exiv2::ImageType::tiff) return kZRUnsupportedKindErr;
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
