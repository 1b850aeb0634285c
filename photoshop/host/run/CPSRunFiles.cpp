#include "CPSRunFiles.h"

#include "CPSDocBridge.h"

#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRImageFormat.h>

#include <CoreFoundation/CFURL.h>

namespace CPSRunFiles {
namespace {

CFURLRef NewURL(const std::string& path) {
  return CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(path.data()),
                                                 static_cast<CFIndex>(path.size()), false);
}

}  // namespace

int32_t Open(const std::string& path, PSEmuContent& content, std::u16string& title, std::string& error) {
  CFURLRef url = NewURL(path);
  if (!url) {
    error = "not a path: " + path;
    return 1005;
  }
  __ZRDoc* doc = nullptr;
  int32_t result = ZRImageFormatCreateDocFromFile(url, nullptr, nullptr, &doc);
  CFRelease(url);
  if (result != 0) {
    error = "cannot read " + path + " (" + std::to_string(result) + ")";
    return result;
  }
  result = CPSDocBridge::ToContent(doc, content, title);
  ZRDocRelease(doc);
  if (result != 0) error = "the host cannot hold the document of " + path + " (" + std::to_string(result) + ")";
  return result;
}

int32_t Save(const PSEmuContent& content, const std::u16string& title, const std::string& path, std::string& error) {
  CFURLRef url = NewURL(path);
  if (!url) {
    error = "not a path: " + path;
    return 1005;
  }
  __ZRDoc* doc = nullptr;
  int32_t result = CPSDocBridge::FromContent(content, title, &doc);
  if (result == 0) {
    result = ZRImageFormatSaveDoc(url, ZRImageFormatGetTypeFromPath(url), nullptr, doc, nullptr);
    if (result != 0) error = "cannot write " + path + " (" + std::to_string(result) + ")";
  } else {
    error = "cannot make a document of the content (" + std::to_string(result) + ")";
  }
  if (doc) ZRDocRelease(doc);
  CFRelease(url);
  return result;
}

}  // namespace CPSRunFiles
