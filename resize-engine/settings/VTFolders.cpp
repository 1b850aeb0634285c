/*
 * Looks up the user's or the common support folder through the product object and builds the
 * preset folders beneath the user's one. Failures bring no error code: the caller's string keeps
 * what it held.
 */
#include <ResizeSettings/VTFolders.h>

#include "PresetFileSystem.h"

#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRFileMgr.h>
#include <ZRCore/ZRProduct.h>

#include <cstdlib>

namespace {

constexpr ZRProductSupportType kProductFolder = 1;

void SupportFolder(bool user, std::string& path) {
  __ZRProduct* product = ZRProductGetProduct(kZRProductKestinResize);
  if (!product) return;
  CFURLRef url = nullptr;
  if (ZRProductGetSupportURLCopy(product, user, kProductFolder, nullptr, true, url) != 0 || !url) return;
  char* text = ZRFileMgrGetFileSystemRepresentationUTF8Copy(url);
  CFRelease(url);
  if (!text) return;
  path = text;
  std::free(text);
}

void SubFolder(const char* name, std::string& path) {
  std::string folder;
  GetApplicationSupportFolderPath(folder);
  // The fresh string shows a failed lookup as empty; without this check the preset folder would be
  // made under no parent.
  if (folder.empty()) return;
  path = PresetFileSystem::Join(folder, name);
  PresetFileSystem::MakeFolder(path);
}

}  // namespace

void GetApplicationSupportFolderPath(std::string& path) { SupportFolder(true, path); }

void GetCommonApplicationSupportFolderPath(std::string& path) { SupportFolder(false, path); }

void GetPresetFolderPath(std::string& path) { SubFolder("Presets", path); }

void GetBatchPresetFolderPath(std::string& path) { SubFolder("Batch Presets", path); }
