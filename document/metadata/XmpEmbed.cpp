// ZRMetaDataEmbedXMPPacket: exiv2 rewrites the metadata segments of a copy of the file and
// copies the image data through unchanged; the copy then replaces the file.
#include <ZRDocument/ZRMetaDataEmbed.h>

#include "XmpPacket.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRFileMgr.h>
#include <ZRCore/ZRLog.h>

#include <exiv2/exiv2.hpp>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

int32_t Logged(int32_t result) {
  if (result != 0) ZRLogUTF8("ZRMetaDataEmbedXMPPacket() %d\n", result);
  return result;
}

std::string PathOf(CFURLRef url) {
  char* text = ZRFileMgrGetFileSystemRepresentationUTF8Copy(url);
  if (text == nullptr) return std::string();
  std::string path(text);
  std::free(text);
  return path;
}

struct UrlRef {
  CFURLRef url = nullptr;
  ~UrlRef() {
    if (url != nullptr) CFRelease(url);
  }
};

struct DataRef {
  CFDataRef data = nullptr;
  ~DataRef() {
    if (data != nullptr) CFRelease(data);
  }
};

// Writes the merged packet into the copy at `path`.
int32_t WriteInto(const std::string& path, CFDataRef packet) {
  try {
    std::unique_ptr<Exiv2::Image> image(Exiv2::ImageFactory::open(path).release());
    if (image.get() == nullptr) return kZRNotSupportedErr;
    const int type = image->imageType();
    if (type != Exiv2::ImageType::jpeg && type != Exiv2::ImageType::tiff && type != Exiv2::ImageType::psd)
      return kZRNotSupportedErr;
    image->readMetadata();
    DataRef merged;
    const std::string own = image->xmpPacket();
    if (!own.empty() && xmppacket::HoldsProperties(reinterpret_cast<const uint8_t*>(own.data()), own.size())) {
      DataRef base;
      base.data = CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(own.data()), static_cast<CFIndex>(own.size()));
      if (base.data == nullptr) return kZRAllocationErr;
      const int32_t result = xmppacket::Merge(base.data, packet, &merged.data);
      if (result != 0) return result;
    } else {
      merged.data = static_cast<CFDataRef>(CFRetain(packet));
    }
    const std::string text(reinterpret_cast<const char*>(CFDataGetBytePtr(merged.data)),
                           static_cast<size_t>(CFDataGetLength(merged.data)));
    if (type == Exiv2::ImageType::psd) {
      // The Photoshop writer only writes a packet it encodes itself from the properties.
      Exiv2::XmpData properties;
      if (Exiv2::XmpParser::decode(properties, text) != 0) return kZRInvalidDataErr;
      image->setXmpData(properties);
      image->writeXmpFromPacket(false);
    } else {
      image->setXmpPacket(text);
      image->writeXmpFromPacket(true);
    }
    image->writeMetadata();
    return 0;
  } catch (const Exiv2::AnyError& error) {
    // A file exiv2 cannot take apart (a large-document PSB, a damaged file) is not written.
    ZRLogUTF8("ZRMetaDataEmbedXMPPacket() %s\n", error.what());
    return kZRNotSupportedErr;
  } catch (const std::bad_alloc&) {
    return kZRAllocationErr;
  } catch (const std::exception& error) {
    ZRLogUTF8("ZRMetaDataEmbedXMPPacket() %s\n", error.what());
    return kZRUnexpectedErr;
  }
}

}  // namespace

int32_t ZRMetaDataEmbedXMPPacket(CFURLRef image, CFDataRef packet) {
  if (image == nullptr || packet == nullptr) return Logged(kZRBadArgumentErr);
  const auto* bytes = CFDataGetBytePtr(packet);
  // Also sets exiv2's XMP toolkit up (with its lock) before the file is read.
  if (!xmppacket::HoldsProperties(bytes, static_cast<size_t>(CFDataGetLength(packet)))) return Logged(kZRInvalidDataErr);
  if (!ZRFileMgrPathExists(image)) return Logged(ENOENT);

  UrlRef copy;
  int32_t result = ZRFileMgrCreateUniqueFileNameTemp(image, CFSTR("temp"), nullptr, copy.url);
  if (result != 0) return Logged(result);
  UrlRef folder;
  folder.url = CFURLCreateCopyDeletingLastPathComponent(nullptr, copy.url);
  result = ZRFileMgrCopyFile(image, copy.url);
  if (result == 0) result = WriteInto(PathOf(copy.url), packet);
  UrlRef replaced;
  if (result == 0) result = ZRFileMgrReplaceFileWithFile(copy.url, image, replaced.url);
  if (ZRFileMgrPathExists(copy.url)) ZRFileMgrDeleteFile(copy.url);
  if (folder.url != nullptr) ZRFileMgrDeleteFolder(folder.url);
  return result == kZRNotSupportedErr ? result : Logged(result);
}
