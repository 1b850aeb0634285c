// Embedding an XMP packet in place: the photo's new contents are written to the safe
// replacement's temporary file (JPEG and TIFF through exiv2 in memory, Photoshop files by
// their image resource section, DNG by the DNG merge on a copy), flushed, and renamed over
// the photo when the caller commits.
#include <ZRDocument/ZRMetaDataEmbed.h>

#include "DngXmpMerge.h"
#include "PhotoshopXmpResource.h"
#include "XmpPacket.h"

#include <CoreFoundation/ZRCFRef.h>
#include <ZRCore/CBaseSafeFileReplace.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRFileMgr.h>
#include <ZRCore/ZRLog.h>
#include <ZRDocument/ZRImageFormat.h>

#include <exiv2/exiv2.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

struct __ZRMetaDataEmbedding {
  CBaseSafeFileReplace replace;
};

namespace {

// Bytes copied per step from the photo to the temporary file.
constexpr size_t kCopyChunk = 1u << 20;

int32_t Logged(int32_t result) {
  if (result != 0 && result != kZRNotSupportedErr) ZRLogUTF8("ZRMetaDataEmbedXMPPacket() %d\n", result);
  return result;
}

std::string PathOf(CFURLRef url) {
  char* text = ZRFileMgrGetFileSystemRepresentationUTF8Copy(url);
  if (text == nullptr) return std::string();
  std::string path(text);
  std::free(text);
  return path;
}

struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// Reads `length` bytes at `offset`. 0, EIO for a file that ends early, or errno.
int32_t ReadAt(int fd, uint64_t offset, size_t length, uint8_t* out) {
  while (length > 0) {
    const ssize_t got = ::pread(fd, out, length, static_cast<off_t>(offset));
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (got == 0) return EIO;
    out += got;
    offset += static_cast<uint64_t>(got);
    length -= static_cast<size_t>(got);
  }
  return 0;
}

// Copies the photo from `offset` to its end into the temporary file.
int32_t CopyRest(int fd, uint64_t offset, uint64_t size, CBaseSafeFileReplace& replace) {
  std::vector<uint8_t> chunk;
  try {
    chunk.resize(kCopyChunk);
  } catch (const std::bad_alloc&) {
    return kZRAllocationErr;
  }
  while (offset < size) {
    const size_t step = static_cast<size_t>(std::min<uint64_t>(kCopyChunk, size - offset));
    int32_t result = ReadAt(fd, offset, step, chunk.data());
    if (result == 0) result = replace.Write(chunk.data(), step);
    if (result != 0) return result;
    offset += step;
  }
  return 0;
}

// The packet to write: the photo's own packet (when it holds properties) with the new
// packet's properties over it, else the new packet.
int32_t MergedPacket(const uint8_t* own, size_t ownLength, CFDataRef packet, ZRCFRef<CFDataRef>& merged) {
  if (own == nullptr || ownLength == 0 || !xmppacket::HoldsProperties(own, ownLength)) {
    merged.reset(static_cast<CFDataRef>(CFRetain(packet)));
    return 0;
  }
  ZRCFRef<CFDataRef> base;
  base.reset(CFDataCreate(nullptr, own, static_cast<CFIndex>(ownLength)));
  if (base.get() == nullptr) return kZRAllocationErr;
  return xmppacket::Merge(base.get(), packet, merged.out());
}

// ---- JPEG and TIFF: exiv2 on the bytes in memory ------------------------------------------------------------

// The JPEG's own XMP packet as its segment holds it (exiv2 hands out a packet it wrote
// again, which has lost what its toolkit does not keep, such as the rdf:about value), or
// empty when the file has none before its scan.
std::string JpegPacket(const std::vector<uint8_t>& jpeg) {
  static const char kSignature[] = "http://ns.adobe.com/xap/1.0/";
  constexpr size_t kSignatureSize = sizeof kSignature;  // with its NUL
  size_t at = 2;
  while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
    const uint8_t marker = jpeg[at + 1];
    if (marker == 0xDA || marker == 0xD9) break;
    const size_t length = static_cast<size_t>(jpeg[at + 2]) << 8 | jpeg[at + 3];
    if (length < 2 || at + 2 + length > jpeg.size()) break;
    const uint8_t* payload = jpeg.data() + at + 4;
    const size_t size = length - 2;
    if (marker == 0xE1 && size > kSignatureSize && std::memcmp(payload, kSignature, kSignatureSize) == 0)
      return std::string(reinterpret_cast<const char*>(payload) + kSignatureSize, size - kSignatureSize);
    at += 2 + length;
  }
  return std::string();
}

int32_t WriteThroughExiv2(int fd, uint64_t size, CFDataRef packet, CBaseSafeFileReplace& replace) {
  try {
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    int32_t result = ReadAt(fd, 0, bytes.size(), bytes.data());
    if (result != 0) return result;
    std::unique_ptr<Exiv2::Image> image(
        Exiv2::ImageFactory::open(bytes.data(), static_cast<long>(bytes.size())).release());
    if (image.get() == nullptr) return kZRNotSupportedErr;
    const int type = image->imageType();
    if (type != Exiv2::ImageType::jpeg && type != Exiv2::ImageType::tiff) return kZRNotSupportedErr;
    image->readMetadata();
    const std::string own = type == Exiv2::ImageType::jpeg ? JpegPacket(bytes) : image->xmpPacket();
    ZRCFRef<CFDataRef> merged;
    result = MergedPacket(reinterpret_cast<const uint8_t*>(own.data()), own.size(), packet, merged);
    if (result != 0) return result;
    image->setXmpPacket(std::string(reinterpret_cast<const char*>(CFDataGetBytePtr(merged.get())),
                                    static_cast<size_t>(CFDataGetLength(merged.get()))));
    image->writeXmpFromPacket(true);
    image->writeMetadata();
    Exiv2::BasicIo& io = image->io();
    if (io.open() != 0) return kZRUnexpectedErr;
    const long length = io.size();
    const Exiv2::byte* out = length > 0 ? io.mmap(false) : nullptr;
    if (out == nullptr) return kZRUnexpectedErr;
    result = replace.Write(out, static_cast<size_t>(length));
    io.munmap();
    io.close();
    return result;
  } catch (const Exiv2::AnyError& error) {
    // A file exiv2 cannot take apart (a damaged file) is not written.
    ZRLogUTF8("ZRMetaDataEmbedXMPPacket() %s\n", error.what());
    return kZRNotSupportedErr;
  } catch (const std::bad_alloc&) {
    return kZRAllocationErr;
  } catch (const std::exception& error) {
    ZRLogUTF8("ZRMetaDataEmbedXMPPacket() %s\n", error.what());
    return kZRUnexpectedErr;
  }
}

// ---- Photoshop files: a new image resource section ----------------------------------------------------------

int32_t WritePhotoshop(int fd, uint64_t size, CFDataRef packet, CBaseSafeFileReplace& replace) {
  try {
    std::vector<uint8_t> head;
    psdxmp::Layout layout;
    uint64_t needed = psdxmp::kHeaderSize;
    int32_t result = 1;
    // The head is read in steps as its lengths say how far it goes.
    while (result == 1) {
      if (needed > size) return kZRInvalidDataErr;
      const size_t have = head.size();
      head.resize(static_cast<size_t>(needed));
      result = ReadAt(fd, have, head.size() - have, head.data() + have);
      if (result != 0) return result;
      result = psdxmp::ParseLayout(head.data(), head.size(), size, &layout, &needed);
    }
    if (result != 0) return result;
    ZRCFRef<CFDataRef> merged;
    result = MergedPacket(layout.hasXmp ? head.data() + layout.xmpDataStart : nullptr,
                          static_cast<size_t>(layout.xmpDataLength), packet, merged);
    if (result != 0) return result;
    const std::vector<uint8_t> section =
        psdxmp::RewriteResources(head.data(), layout, CFDataGetBytePtr(merged.get()),
                                 static_cast<size_t>(CFDataGetLength(merged.get())));
    result = replace.Write(head.data(), static_cast<size_t>(layout.resourcesAt));
    if (result == 0) result = replace.Write(section.data(), section.size());
    if (result == 0) result = CopyRest(fd, layout.resourcesEnd, size, replace);
    return result;
  } catch (const std::bad_alloc&) {
    return kZRAllocationErr;
  }
}

// ---- DNG: the DNG merge on a copy ---------------------------------------------------------------------------

int32_t WriteDng(int fd, uint64_t size, CFDataRef packet, CBaseSafeFileReplace& replace) {
  int32_t result = CopyRest(fd, 0, size, replace);
  if (result == 0) result = dngxmp::Merge(replace.GetTemporaryLocation(), packet);
  return result;
}

enum class Kind { kUnsupported, kExiv2, kPhotoshop, kDng };

Kind Classify(CFURLRef image, const uint8_t* magic, size_t length) {
  if (length >= 4 && std::memcmp(magic, "8BPS", 4) == 0) return Kind::kPhotoshop;
  const bool tiff = length >= 4 && ((magic[0] == 'I' && magic[1] == 'I' && magic[2] == 42 && magic[3] == 0) ||
                                    (magic[0] == 'M' && magic[1] == 'M' && magic[2] == 0 && magic[3] == 42));
  if (tiff && ZRImageFormatGetTypeFromPath(image) == kZRImageFormatDNG) return Kind::kDng;
  const bool jpeg = length >= 2 && magic[0] == 0xFF && magic[1] == 0xD8;
  return jpeg || tiff ? Kind::kExiv2 : Kind::kUnsupported;
}

}  // namespace

int32_t ZRMetaDataWriteXMPEmbedding(CFURLRef image, CFDataRef packet, __ZRMetaDataEmbedding** embedding) {
  if (embedding != nullptr) *embedding = nullptr;
  if (image == nullptr || packet == nullptr || embedding == nullptr) return Logged(kZRBadArgumentErr);
  const auto* bytes = CFDataGetBytePtr(packet);
  const size_t length = static_cast<size_t>(CFDataGetLength(packet));
  // Also sets exiv2's XMP toolkit up (with its lock) before the file is read.
  if (length > xmppacket::kMaxPacketSize || !xmppacket::HoldsProperties(bytes, length))
    return Logged(kZRInvalidDataErr);
  const std::string path = PathOf(image);
  if (path.empty()) return Logged(kZRBadArgumentErr);
  Descriptor photo;
  photo.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (photo.fd < 0) return Logged(errno);
  struct stat info;
  if (::fstat(photo.fd, &info) != 0) return Logged(errno);
  if (!S_ISREG(info.st_mode)) return Logged(kZRNotSupportedErr);
  const uint64_t size = static_cast<uint64_t>(info.st_size);
  uint8_t magic[4] = {};
  const size_t magicLength = static_cast<size_t>(std::min<uint64_t>(sizeof magic, size));
  int32_t result = ReadAt(photo.fd, 0, magicLength, magic);
  if (result != 0) return Logged(result);
  const Kind kind = Classify(image, magic, magicLength);
  if (kind == Kind::kUnsupported) return kZRNotSupportedErr;

  std::unique_ptr<__ZRMetaDataEmbedding> made(new (std::nothrow) __ZRMetaDataEmbedding());
  if (!made) return Logged(kZRAllocationErr);
  result = made->replace.Begin(path.c_str());
  if (result == 0) {
    switch (kind) {
      case Kind::kExiv2: result = WriteThroughExiv2(photo.fd, size, packet, made->replace); break;
      case Kind::kPhotoshop: result = WritePhotoshop(photo.fd, size, packet, made->replace); break;
      case Kind::kDng: result = WriteDng(photo.fd, size, packet, made->replace); break;
      case Kind::kUnsupported: result = kZRNotSupportedErr; break;
    }
  }
  // On failure the replacement goes with `made`, and its temporary file with it.
  if (result != 0) return Logged(result);
  *embedding = made.release();
  return 0;
}

int32_t ZRMetaDataFlushXMPEmbedding(__ZRMetaDataEmbedding* embedding) {
  if (embedding == nullptr) return Logged(kZRBadArgumentErr);
  return Logged(embedding->replace.Prepare());
}

int32_t ZRMetaDataPrepareXMPEmbedding(CFURLRef image, CFDataRef packet, __ZRMetaDataEmbedding** embedding) {
  int32_t result = ZRMetaDataWriteXMPEmbedding(image, packet, embedding);
  if (result != 0) return result;
  result = ZRMetaDataFlushXMPEmbedding(*embedding);
  if (result != 0) {
    ZRMetaDataEmbeddingRelease(*embedding);
    *embedding = nullptr;
  }
  return result;
}

int32_t ZRMetaDataCommitXMPEmbedding(__ZRMetaDataEmbedding* embedding, bool syncFolder) {
  if (embedding == nullptr) return Logged(kZRBadArgumentErr);
  return Logged(embedding->replace.Commit(syncFolder));
}

void ZRMetaDataEmbeddingRelease(__ZRMetaDataEmbedding* embedding) { delete embedding; }

int32_t ZRMetaDataEmbedXMPPacket(CFURLRef image, CFDataRef packet) {
  __ZRMetaDataEmbedding* embedding = nullptr;
  int32_t result = ZRMetaDataPrepareXMPEmbedding(image, packet, &embedding);
  if (result == 0) result = ZRMetaDataCommitXMPEmbedding(embedding, true);
  ZRMetaDataEmbeddingRelease(embedding);
  return result;
}
