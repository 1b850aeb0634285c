#include "CPSRunFiles.h"

#include "CPSDAlphaChannels.h"
#include "CPSDocBridge.h"

#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRDocument/ZRImageFormatOptions.h>
#include <PSHostAPI/PIErrors.h>

#include <ZRCore/CBaseSafeFileReplace.h>
#include <ZRCore/ZRErrorMessages.h>
#include <ZRCore/ZRStream.h>

#include <ZRCore/ZRErrors.h>

#include <PSEmulator/PSEmulatorHost.h>

#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFURL.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace CPSRunFiles {
namespace {

// The largest side a PSD holds; a PSB holds up to 300,000.
constexpr int32_t kMaxPSDSide = 30000;
// Indexed colour as the host numbers modes, and as the document library numbers the mode
// it reads an indexed file into (the content of such a file keeps the library's number).
constexpr int32_t kIndexedMode = 2;
constexpr int32_t kLibraryIndexedMode = 5;

CFURLRef NewURL(const std::string& path) {
  return CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(path.data()),
                                                 static_cast<CFIndex>(path.size()), false);
}

}  // namespace

std::string Message(int32_t code) {
  char text[256];
  ZRErrorsFormat(code, text, sizeof text);
  return text;
}

int32_t Open(const std::string& path, PSEmuContent& content, std::u16string& title, std::string& error,
             uint64_t maxBytes) {
  // A PSD's alpha channels are taken out first: the library opens the rest with its layers.
  std::vector<CPSDAlphaChannels::Channel> alphas;
  std::vector<uint8_t> rest;
  int32_t result = CPSDAlphaChannels::Split(path, alphas, rest, error, maxBytes);
  if (result != 0) return result;
  // The content takes a PSD's layer pixels out and drops the reduced-size levels the reader
  // would build of them: they are not built. Other formats read with their own defaults.
  __ZRImageFormatOptions* options = ZRImageFormatOptionsCreate();
  if (!options) return kZRAllocationErr;
  ZRImageFormatOptionsSetSkipMips(options, 1);
  __ZRDoc* doc = nullptr;
  if (!alphas.empty()) {
    CFDataRef data = CFDataCreateWithBytesNoCopy(nullptr, rest.data(), static_cast<CFIndex>(rest.size()), kCFAllocatorNull);
    __ZRStream* stream = data ? ZRStreamCreateForData(data) : nullptr;
    if (data) CFRelease(data);
    result = stream ? ZRStreamOpen(stream) : kZRAllocationErr;
    const ZRImageFormatType type = rest.size() > 5 && rest[5] == 2 ? kZRImageFormatPSB : kZRImageFormatPSD;  // the version
    if (result == 0) result = ZRImageFormatCreateDocFromStream(stream, type, nullptr, options, &doc);
    if (stream) ZRStreamRelease(stream);
  } else {
    CFURLRef url = NewURL(path);
    if (!url) {
      ZRImageFormatOptionsRelease(options);
      error = "not a path: " + path;
      return kZRBadArgumentErr;
    }
    const ZRImageFormatType type = ZRImageFormatGetTypeFromPath(url);
    const bool photoshop = type == kZRImageFormatPSD || type == kZRImageFormatPSB;
    result = ZRImageFormatCreateDocFromFile(url, nullptr, photoshop ? options : nullptr, &doc);
    CFRelease(url);
  }
  ZRImageFormatOptionsRelease(options);
  if (result != 0) {
    error = "cannot read " + path + ": " + Message(result);
    return result;
  }
  const uint64_t planeBytes = uint64_t(std::max(ZRDocGetBounds(doc).width, 0)) * uint64_t(std::max(ZRDocGetBounds(doc).height, 0)) *
                              uint64_t(ZRDocGetDepth(doc) / 8);
  const uint64_t needed = CPSDocBridge::ContentBytes(doc) + planeBytes * alphas.size();
  result = needed > maxBytes ? memFullErr : CPSDocBridge::TakeContent(doc, content, title, maxBytes);
  ZRDocRelease(doc);
  if (result == memFullErr && needed > maxBytes) {
    error = "cannot open " + path + ": its planes need " + std::to_string(needed >> 20) + " MiB, more than the " +
            std::to_string(maxBytes >> 20) + " MiB (half of this machine's memory) a document may take";
  } else if (result != 0) {
    error = "the host cannot hold the document of " + path + ": " + Message(result);
  }
  for (size_t a = 0; result == 0 && a < alphas.size(); ++a) {
    PSEmuAlpha alpha;
    alpha.name = alphas[a].name;
    const std::vector<uint8_t>& samples = alphas[a].samples;
    if (samples.size() != content.PlaneBytes()) {
      error = "the alpha channels of " + path + " do not fit its document";
      return paramErr;
    }
    alpha.plane.bytes.resize(samples.size());
    if (content.Depth() == 16) {
      // The file's 0..65535 in the host's 0..32768.
      for (size_t s = 0; s + 1 < samples.size(); s += 2) {
        const uint16_t value = PSEmuFrom16BitFull(static_cast<uint16_t>((samples[s] << 8) | samples[s + 1]));
        std::memcpy(&alpha.plane.bytes[s], &value, 2);
      }
    } else {
      alpha.plane.bytes = samples;
    }
    content.alphas.push_back(std::move(alpha));
  }
  return result;
}

namespace {

// A PSD or PSB with alpha channels: the library writes the merged image with the alpha
// channels after its colour, into memory; the names resource is added to those bytes and
// the file is then replaced in one go.
int32_t SavePhotoshopWithAlphas(__ZRDoc* doc, const PSEmuContent& content, ZRImageFormatType type,
                                const std::string& path, std::string& error) {
  int32_t result = CPSDocBridge::SetCompositeWithAlphas(doc, content);
  if (result != 0) {
    error = "cannot make the merged image of " + path + ": " + Message(result);
    return result;
  }
  __ZRStream* stream = ZRStreamCreateForData(nullptr);
  if (!stream) return memFullErr;
  result = ZRStreamOpen(stream);
  if (result == 0) result = ZRImageFormatSaveDocToStream(stream, type, nullptr, doc, nullptr);
  std::vector<uint8_t> bytes;
  if (result == 0) {
    CFDataRef data = ZRStreamGetData(stream);
    if (data) bytes.assign(CFDataGetBytePtr(data), CFDataGetBytePtr(data) + CFDataGetLength(data));
    std::vector<std::u16string> names;
    for (const PSEmuAlpha& alpha : content.alphas) names.push_back(alpha.name);
    result = data ? CPSDAlphaChannels::AddNames(bytes, names) : memFullErr;
  }
  ZRStreamRelease(stream);
  if (result == 0) result = CBaseSafeFileReplace::ReplaceContents(path.c_str(), bytes.data(), bytes.size());
  if (result != 0) error = "cannot write " + path + ": " + Message(result);
  return result;
}

}  // namespace

namespace {

// The library document of the content, then the file. A PSD or PSB with alpha channels
// needs the content again after the document is made (for its merged image), so only
// other files let `make` take the content apart.
template <typename Make>
int32_t SaveDoc(const PSEmuContent& content, const std::u16string& title, const std::string& path, std::string& error,
                Make make) {
  CFURLRef url = NewURL(path);
  if (!url) {
    error = "not a path: " + path;
    return kZRBadArgumentErr;
  }
  const ZRImageFormatType type = ZRImageFormatGetTypeFromPath(url);
  // An indexed document holds indices, not colours, and the colour table that would give
  // them theirs is not read with the file: no file written of it would be that picture.
  if (content.mode == kIndexedMode || content.mode == kLibraryIndexedMode) {
    CFRelease(url);
    error = "cannot write " + path +
            ": the document is in indexed colour and its colour table was not read with it, so it cannot be saved";
    return kZRNotSupportedErr;
  }
  if (type == kZRImageFormatPSD && (content.width > kMaxPSDSide || content.height > kMaxPSDSide)) {
    CFRelease(url);
    error = "cannot write " + path + ": a PSD holds at most 30,000 pixels a side, and the document is " +
            std::to_string(content.width) + " x " + std::to_string(content.height) +
            "; a PSB (.psb) holds up to 300,000 pixels a side";
    return kZRBadArgumentErr;
  }
  const bool photoshop = type == kZRImageFormatPSD || type == kZRImageFormatPSB;
  const bool alphas = !content.alphas.empty() && !content.layers.empty() && photoshop;
  // A flat image goes into a PSD or PSB as a flat file does: its merged image alone.
  const bool mergedOnly = photoshop && CPSDocBridge::IsFlat(content);
  // A file of one image (TIFF, PNG, JPEG) takes the first layer's: of layers, their
  // composite, not the top layer alone.
  const bool composed = !photoshop && !content.layers.empty() && !CPSDocBridge::IsFlat(content);
  __ZRDoc* doc = nullptr;
  int32_t result = composed ? CPSDocBridge::FromContent(CPSDocBridge::Merged(content), title, &doc)
                   : alphas ? CPSDocBridge::FromContent(content, title, &doc, mergedOnly)
                            : make(&doc, mergedOnly);
  if (result == 0 && alphas) {
    result = SavePhotoshopWithAlphas(doc, content, type, path, error);
  } else if (result == 0) {
    result = ZRImageFormatSaveDoc(url, type, nullptr, doc, nullptr);
    if (result != 0) error = "cannot write " + path + ": " + Message(result);
  } else {
    error = "cannot make a document of the content: " + Message(result);
  }
  if (doc) ZRDocRelease(doc);
  CFRelease(url);
  return result;
}

}  // namespace

int32_t Save(const PSEmuContent& content, const std::u16string& title, const std::string& path, std::string& error) {
  return SaveDoc(content, title, path, error,
                 [&](__ZRDoc** doc, bool mergedOnly) { return CPSDocBridge::FromContent(content, title, doc, mergedOnly); });
}

int32_t Save(PSEmuContent&& content, const std::u16string& title, const std::string& path, std::string& error) {
  return SaveDoc(content, title, path, error,
                 [&](__ZRDoc** doc, bool mergedOnly) {
                   return CPSDocBridge::FromContent(std::move(content), title, doc, mergedOnly);
                 });
}

}  // namespace CPSRunFiles
