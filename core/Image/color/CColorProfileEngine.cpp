#include "CColorProfileEngine.h"

#include "ZRErrors.h"

#include <lcms2_plugin.h>

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace colorprofile_engine {

namespace {

// The description buffer of 1,024 bytes: one more than the longest text kept.
constexpr cmsUInt32Number kDescriptionBufferSize = 1024;

// The engine narrows each character to one byte for the ASCII form of a text, so a text
// with characters beyond ASCII would come out wrong or not at all (a profile named in
// another language); such a text is taken from the wide form instead. The engine widens
// the 8-bit text of older profiles with the sign of each byte, so values in that range
// are bytes (read as Latin-1); anything else that is no character becomes U+FFFD. Null
// when the text is plain ASCII (the ASCII form is then exact) or cannot be had.
CFStringRef CreateTextBeyondASCII(const cmsMLU* mlu) {
  std::vector<wchar_t> wide(kDescriptionBufferSize, 0);
  const cmsUInt32Number bytes = cmsMLUgetWide(mlu, "en", "US", wide.data(),
                                              static_cast<cmsUInt32Number>(wide.size() * sizeof(wchar_t)));
  if (bytes < sizeof(wchar_t)) return nullptr;
  wide.back() = 0;
  std::u32string characters;
  bool plain = true;
  for (const wchar_t* c = wide.data(); *c; ++c) {
    uint32_t value = static_cast<uint32_t>(*c);
    if (value >= 0xFFFFFF80u) value &= 0xFFu;  // a widened byte of an 8-bit text
    if (value > 0x10FFFFu || (value >= 0xD800u && value <= 0xDFFFu)) value = 0xFFFDu;
    if (value >= 0x80u) plain = false;
    characters.push_back(static_cast<char32_t>(value));
  }
  if (plain) return nullptr;
  const QByteArray utf8 = QString::fromUcs4(characters.data(), static_cast<int>(characters.size())).toUtf8();
  return CFStringCreateWithCString(kCFAllocatorDefault, utf8.constData(), kCFStringEncodingUTF8);
}

// The colour engine sizes some of its allocations from counts in the profile (the entries
// of a localised text, the points of a table), before it reads the bytes they stand for:
// a profile of a few hundred bytes can make it clear hundreds of megabytes. Profiles from
// bytes and files are opened in a context whose allocator refuses any single block above
// kMaxEngineBlockBytes; real profiles (tables of a CMYK device link included) stay far
// below it. What the engine cannot allocate reads as a tag it cannot read.
constexpr cmsUInt32Number kMaxEngineBlockBytes = 64u * 1024 * 1024;

void* CappedMalloc(cmsContext, cmsUInt32Number size) {
  return size == 0 || size > kMaxEngineBlockBytes ? nullptr : std::malloc(size);
}

void CappedFree(cmsContext, void* block) { std::free(block); }

void* CappedRealloc(cmsContext, void* block, cmsUInt32Number size) {
  return size == 0 || size > kMaxEngineBlockBytes ? nullptr : std::realloc(block, size);
}

// Made once and never destroyed: the profiles opened in it, and the transforms made from
// them, live as long as their owners.
cmsContext OutsideProfileContext() {
  static cmsPluginMemHandler plugin = {
      {cmsPluginMagicNumber, 2000, cmsPluginMemHandlerSig, nullptr},
      CappedMalloc, CappedFree, CappedRealloc, nullptr, nullptr, nullptr};
  static const cmsContext context = cmsCreateContext(&plugin, nullptr);
  return context;
}

}  // namespace

bool HasICCHeader(const uint8_t* bytes, size_t length) {
  if (!bytes || length < kICCHeaderSize) return false;
  return std::memcmp(bytes + kICCSignatureOffset, "acsp", 4) == 0;
}

int32_t OpenFromBytes(const uint8_t* bytes, size_t length, cmsHPROFILE* profile) {
  *profile = nullptr;
  // The header check only keeps bytes that are plainly no profile away from the engine's
  // parser; to the caller they are bytes the engine refuses like any other.
  if (!HasICCHeader(bytes, length)) return kZRNoResultErr;
  if (length > 0xFFFFFFFFu) return kZRNoResultErr;  // the engine counts bytes in 32 bits
  *profile = cmsOpenProfileFromMemTHR(OutsideProfileContext(), bytes, static_cast<cmsUInt32Number>(length));
  return *profile ? kZRNoErr : kZRNoResultErr;
}

int32_t OpenFromData(CFDataRef data, cmsHPROFILE* profile) {
  *profile = nullptr;
  if (!data) return kZRBadArgumentErr;
  return OpenFromBytes(CFDataGetBytePtr(data), static_cast<size_t>(CFDataGetLength(data)), profile);
}

cmsHPROFILE OpenFromFile(const char* path) {
  if (!path) return nullptr;
  // Close-on-exec: the engine reads a file profile's tags when they are asked for, so the
  // file stays open for the profile's life. A folder opens but reads nothing, so it fails
  // the header check.
  std::FILE* file = std::fopen(path, "rbe");
  if (!file) return nullptr;
  uint8_t header[kICCHeaderSize];
  const size_t got = std::fread(header, 1, sizeof(header), file);
  if (!HasICCHeader(header, got) || std::fseek(file, 0, SEEK_SET) != 0) {
    std::fclose(file);
    return nullptr;
  }
  // The engine owns the stream from here and closes it with the profile or when it
  // refuses the bytes; only when it cannot allocate its first two small blocks does it
  // return before taking the stream, which then stays open until the process ends.
  return cmsOpenProfileFromStreamTHR(OutsideProfileContext(), file, "r");
}

bool IsRGB(cmsHPROFILE profile) { return profile && cmsGetColorSpace(profile) == cmsSigRgbData; }

int32_t CopyDescriptionText(cmsHPROFILE profile, CFStringRef* text) {
  *text = nullptr;
  if (!profile) return kZRNoResultErr;
  const cmsMLU* mlu = static_cast<const cmsMLU*>(cmsReadTag(profile, cmsSigProfileDescriptionTag));
  if (!mlu) return kZRNoErr;
  char buffer[kDescriptionBufferSize];
  const cmsUInt32Number length = cmsMLUgetASCII(mlu, "en", "US", buffer, sizeof(buffer));
  // The length counts the terminating zero: 1 is an empty text, which names nothing.
  if (length <= 1) return kZRNoErr;
  *text = CreateTextBeyondASCII(mlu);
  if (!*text) {
    *text = CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(buffer),
                                    static_cast<CFIndex>(length - 1), kCFStringEncodingASCII, false);
  }
  return *text ? kZRNoErr : kZRAllocationErr;
}

int32_t CopySavedData(cmsHPROFILE profile, CFDataRef* data) {
  *data = nullptr;
  if (!profile) return kZRNoResultErr;
  cmsUInt32Number size = 0;
  if (!cmsSaveProfileToMem(profile, nullptr, &size)) return kZRNoResultErr;
  if (size == 0) return kZRNoErr;
  CFMutableDataRef bytes = CFDataCreateMutable(kCFAllocatorDefault, 0);
  if (!bytes) return kZRAllocationErr;
  CFDataSetLength(bytes, static_cast<CFIndex>(size));
  if (CFDataGetLength(bytes) != static_cast<CFIndex>(size)) {
    CFRelease(bytes);
    return kZRAllocationErr;
  }
  cmsUInt32Number written = size;
  if (!cmsSaveProfileToMem(profile, CFDataGetMutableBytePtr(bytes), &written) || written != size) {
    CFRelease(bytes);
    return kZRNoResultErr;
  }
  *data = bytes;
  return kZRNoErr;
}

}  // namespace colorprofile_engine
