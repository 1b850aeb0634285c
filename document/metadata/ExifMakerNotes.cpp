#include "ExifMakerNotes.h"

#include "XmpPacket.h"

#include <exiv2/exiv2.hpp>

#include <sstream>
#include <string>

namespace exifmakernotes {

uint32_t IsoSpeed(const uint8_t* tiff, size_t length) {
  if (!tiff || length < 8 || length > 0x7FFFFFFF) return 0;
  // exiv2 would report what it does not understand of a block on the process's error
  // output, and decodes a packet a block may hold with its XMP toolkit.
  xmppacket::PrepareExiv2();
  try {
    Exiv2::ExifData data;
    Exiv2::ExifParser::decode(data, tiff, static_cast<uint32_t>(length));
    // The EXIF directory's own tags are read elsewhere; only the maker notes' count here.
    const auto found = Exiv2::isoSpeed(data);
    if (found == data.end()) return 0;
    const std::string group = found->groupName();
    if (group == "Photo" || group == "Image") return 0;
    // The maker notes' form as exiv2 prints it ("200"): some keep a pair whose second
    // value is the speed, or a code that its printer turns into one.
    std::istringstream printed(found->print(&data));
    long iso = 0;
    if (!(printed >> iso) || iso <= 0 || iso > 10000000) return 0;
    return static_cast<uint32_t>(iso);
  } catch (...) {
    return 0;
  }
}

}  // namespace exifmakernotes
