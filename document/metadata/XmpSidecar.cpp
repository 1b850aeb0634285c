#include "XmpSidecar.h"

#include "ImageXmpProbe.h"
#include "MetaData.h"
#include "MetaDataFields.h"
#include "MetaValue.h"
#include "XmpPacket.h"

#include <ZRCore/CBaseSafeFileReplace.h>
#include <ZRCore/ZRErrors.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <strings.h>
#include <vector>

namespace xmpsidecar {

namespace {

// A packet for a record that has nothing to say, so that a sidecar is still XMP.
const char kEmptyPacket[] =
    "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
    "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
    " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"/>\n"
    "</x:xmpmeta>\n"
    "<?xpacket end=\"w\"?>";

// The companion files that never count as another photo of the same name.
const char* const kSidecarExtensions[] = {"xmp", "corvane", "cvx"};

std::string PathOf(CFURLRef url) {
  char buffer[PATH_MAX];
  if (!url || !CFURLGetFileSystemRepresentation(url, true, reinterpret_cast<UInt8*>(buffer), sizeof(buffer)))
    return std::string();
  return buffer;
}

// Splits a file name at its last "." into base name and extension ("" when there is none).
void SplitName(const std::string& name, std::string* base, std::string* extension) {
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) {
    *base = name;
    extension->clear();
  } else {
    *base = name.substr(0, dot);
    *extension = name.substr(dot + 1);
  }
}

bool IsSidecarExtension(const std::string& extension) {
  for (const char* sidecar : kSidecarExtensions)
    if (strcasecmp(extension.c_str(), sidecar) == 0) return true;
  return false;
}

int32_t ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat info {};
  int32_t result = fstat(fd, &info) == 0 ? 0 : errno;
  if (result == 0 && (!S_ISREG(info.st_mode) || static_cast<uint64_t>(info.st_size) > xmppacket::kMaxPacketSize))
    result = kZRInvalidDataErr;
  if (result == 0) {
    bytes->resize(static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (done < bytes->size()) {
      const ssize_t got = read(fd, bytes->data() + done, bytes->size() - done);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        result = got < 0 ? errno : kZRInvalidDataErr;
        break;
      }
      done += static_cast<size_t>(got);
    }
  }
  close(fd);
  return result;
}

// Another file of the folder with the image's base name, sidecars aside.
bool SharedBaseName(const std::string& folder, const std::string& imageName, const std::string& base) {
  DIR* directory = opendir(folder.empty() ? "." : folder.c_str());
  if (!directory) return true;  // cannot tell: keep the sidecar
  bool shared = false;
  while (dirent* entry = readdir(directory)) {
    const std::string name = entry->d_name;
    if (name == imageName || name == "." || name == "..") continue;
    std::string otherBase, extension;
    SplitName(name, &otherBase, &extension);
    if (otherBase == base && !IsSidecarExtension(extension)) {
      shared = true;
      break;
    }
  }
  closedir(directory);
  return shared;
}

}  // namespace

std::string SidecarPath(CFURLRef image) {
  const std::string path = PathOf(image);
  if (path.empty()) return path;
  const size_t slash = path.rfind('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = path.rfind('.');
  const bool hasExtension = dot != std::string::npos && dot > nameStart;
  return (hasExtension ? path.substr(0, dot) : path) + ".xmp";
}

int32_t Read(MetaData& meta, const std::string& path, bool* found) {
  *found = false;
  std::vector<uint8_t> bytes;
  const int32_t read = ReadWholeFile(path, &bytes);
  if (read == ENOENT) return 0;
  if (read != 0) return read;
  CFDataRef packet = CFDataCreate(nullptr, bytes.data(), static_cast<CFIndex>(bytes.size()));
  if (!packet) return kZRAllocationErr;
  int32_t result = xmppacket::Parse(meta, packet, true, true);
  if (result == 0) {
    // The sidecar's packet joins the file's, so that what the fields do not model (develop
    // settings, histories) survives a later write.
    CFDataRef merged = nullptr;
    if (!meta.GetRawXMP()) {
      meta.SetRawXMP(packet);
    } else if (xmppacket::Merge(meta.GetRawXMP(), packet, &merged) == 0) {
      meta.SetRawXMP(merged);
      CFRelease(merged);
    }
    *found = true;
  }
  CFRelease(packet);
  return result;
}

int32_t Write(const MetaData& meta, const std::string& path, int64_t* size) {
  *size = 0;
  CFDataRef packet = nullptr;
  int32_t result = xmppacket::Build(meta, &packet);
  if (result != 0) return result;
  std::vector<uint8_t> bytes;
  if (packet) {
    bytes.assign(CFDataGetBytePtr(packet), CFDataGetBytePtr(packet) + CFDataGetLength(packet));
    CFRelease(packet);
  } else {
    bytes.assign(kEmptyPacket, kEmptyPacket + std::strlen(kEmptyPacket));
  }

  // The sidecar is replaced only once its new contents are whole and on the disk.
  result = CBaseSafeFileReplace::ReplaceContents(path.c_str(), bytes.data(), bytes.size());
  if (result != 0) return result;
  *size = static_cast<int64_t>(bytes.size());
  return 0;
}

int32_t RemoveForImage(const MetaData& meta, CFURLRef image) {
  const std::string imagePath = PathOf(image);
  const std::string sidecar = SidecarPath(image);
  if (imagePath.empty() || sidecar.empty() || sidecar == imagePath) return 0;
  struct stat info {};
  if (lstat(sidecar.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return 0;

  const size_t slash = imagePath.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : imagePath.substr(0, slash);
  const std::string imageName = slash == std::string::npos ? imagePath : imagePath.substr(slash + 1);
  std::string base, extension;
  SplitName(imageName, &base, &extension);

  // A sidecar written for another image of this name (its raw twin) stays.
  const std::string tiedTo = metavalue::Utf8(metavalue::GetString(
      meta.GetValue(kZRMetaDataNameSpaceXMP, metafields::Key(metafields::kSidecarForExtension))));
  if (!tiedTo.empty() && strcasecmp(tiedTo.c_str(), extension.c_str()) != 0) return 0;
  // So does one that another photo of the folder shares.
  if (SharedBaseName(folder, imageName, base)) return 0;
  // And one whose metadata the written file does not carry itself.
  if (!xmpprobe::FileHoldsXmp(image)) return 0;
  return unlink(sidecar.c_str()) == 0 ? 0 : errno;
}

}  // namespace xmpsidecar
