#include "CPSRunFiles.h"

#include "CPSDocBridge.h"

#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRImageFormat.h>
#include <PSHostAPI/PIErrors.h>

#include <ZRCore/ZRErrorMessages.h>

#include <ZRCore/ZRErrors.h>

#include <CoreFoundation/CFURL.h>

namespace CPSRunFiles {
namespace {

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
  CFURLRef url = NewURL(path);
  if (!url) {
    error = "not a path: " + path;
    return kZRBadArgumentErr;
  }
  __ZRDoc* doc = nullptr;
  int32_t result = ZRImageFormatCreateDocFromFile(url, nullptr, nullptr, &doc);
  CFRelease(url);
  if (result != 0) {
    error = "cannot read " + path + ": " + Message(result);
    return result;
  }
  const uint64_t needed = CPSDocBridge::ContentBytes(doc);
  result = CPSDocBridge::ToContent(doc, content, title, maxBytes);
  ZRDocRelease(doc);
  if (result == memFullErr && needed > maxBytes) {
    error = "cannot open " + path + ": its planes need " + std::to_string(needed >> 20) + " MiB, more than the " +
            std::to_string(maxBytes >> 20) + " MiB (half of this machine's memory) a document may take";
  } else if (result != 0) {
    error = "the host cannot hold the document of " + path + ": " + Message(result);
  }
  return result;
}

int32_t Save(const PSEmuContent& content, const std::u16string& title, const std::string& path, std::string& error) {
  CFURLRef url = NewURL(path);
  if (!url) {
    error = "not a path: " + path;
    return kZRBadArgumentErr;
  }
  __ZRDoc* doc = nullptr;
  int32_t result = CPSDocBridge::FromContent(content, title, &doc);
  if (result == 0) {
    result = ZRImageFormatSaveDoc(url, ZRImageFormatGetTypeFromPath(url), nullptr, doc, nullptr);
    if (result != 0) error = "cannot write " + path + ": " + Message(result);
  } else {
    error = "cannot make a document of the content: " + Message(result);
  }
  if (doc) ZRDocRelease(doc);
  CFRelease(url);
  return result;
}

}  // namespace CPSRunFiles
