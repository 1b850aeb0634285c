#include "ZRProduct.h"

#include "BaseProductMgr.h"
#include "ZRErrors.h"
#include "ZRLog.h"

#include <CoreFoundation/CFBundle.h>

namespace {

BaseProductMgr* Registry() { return BaseProductMgr::GetSharedInstance(); }

// True for a product; a null one is reported once here.
bool Valid(const __ZRProduct* product) {
  if (product) return true;
  ZR_LOG_EVENT(kZRBadArgumentErr);
  return false;
}

}  // namespace

__ZRProduct* ZRProductGetProduct(CFStringRef productKey, CFStringRef version) {
  return Registry()->GetProduct(productKey, version);
}

__ZRProduct* ZRProductGetProductByID(ZRProductIDType id, CFStringRef version) {
  return Registry()->GetProductByID(id, version);
}

__ZRProduct* ZRProductGetProductWithHBXPluginID(CFStringRef pluginID) {
  return Registry()->GetProductWithHBXPluginID(pluginID);
}

CFArrayRef ZRProductGetActiveProductsCopy() { return Registry()->GetActiveProductsCopy(); }

ZRProductIDType ZRProductGetID(__ZRProduct* product) { return Valid(product) ? product->GetID() : 0; }
CFStringRef ZRProductGetName(__ZRProduct* product) { return Valid(product) ? product->GetName() : nullptr; }
CFStringRef ZRProductGetDisplayName(__ZRProduct* product) {
  return Valid(product) ? product->GetDisplayName() : nullptr;
}
CFStringRef ZRProductGetPrefName(__ZRProduct* product) { return Valid(product) ? product->GetPrefName() : nullptr; }
CFStringRef ZRProductGetPrefFolder(__ZRProduct* product) {
  return Valid(product) ? product->GetPrefFolder() : nullptr;
}
CFStringRef ZRProductGetHBXPluginID(__ZRProduct* product) {
  return Valid(product) ? product->GetHBXPluginID() : nullptr;
}
CFStringRef ZRProductGetPresetExt(__ZRProduct* product) { return Valid(product) ? product->GetPresetExt() : nullptr; }
CFStringRef ZRProductGetVersion(__ZRProduct* product) { return Valid(product) ? product->GetVersion() : nullptr; }
int32_t ZRProductGetVersionBCD(__ZRProduct* product) { return Valid(product) ? product->GetVersionBCD() : 0; }
int32_t ZRProductGetBorders(__ZRProduct* product) { return Valid(product) ? product->GetBorders() : 0; }
int32_t ZRProductGetTextures(__ZRProduct* product) { return Valid(product) ? product->GetTextures() : 0; }
int32_t ZRProductGetFilmGrains(__ZRProduct* product) { return Valid(product) ? product->GetFilmGrains() : 0; }
int32_t ZRProductGetBackgrounds(__ZRProduct* product) { return Valid(product) ? product->GetBackgrounds() : 0; }
int32_t ZRProductGetBordersTexturesFlat(__ZRProduct* product) {
  (void)product;
  return 0;
}

CFStringRef ZRProductGetBundleID() { return CFBundleGetIdentifier(CFBundleGetMainBundle()); }

int32_t ZRProductGetMavrelUrlCopy(bool user, bool unused, CFURLRef& url) {
  (void)unused;
  return BaseProduct::CopyMakerFolderURL(user, url);
}

int32_t ZRProductGetSupportURLCopy(__ZRProduct* product, bool user, ZRProductSupportType kind, CFStringRef subPath,
                                   bool create, CFURLRef& url) {
  url = nullptr;
  if (!Valid(product)) return kZRBadArgumentErr;
  return product->CopySupportURL(user, kind, subPath, create, url);
}

int32_t ZRProductGetSupportFileUrlCopy(__ZRProduct* product, bool user, ZRProductSupportType kind,
                                       CFStringRef subPath, CFStringRef fileName, bool create, CFURLRef& url) {
  url = nullptr;
  if (!Valid(product)) return kZRBadArgumentErr;
  return product->CopySupportFileURL(user, kind, subPath, fileName, create, url);
}

int32_t ZRProductCreatePresetPath(__ZRProduct* product, CFStringRef subPath, CFStringRef presetName, bool factory,
                                  CFURLRef& url) {
  url = nullptr;
  if (!Valid(product)) return kZRBadArgumentErr;
  return product->CreatePresetPath(subPath, presetName, factory, url);
}

int32_t ZRProductGetLogFilePathCopy(__ZRProduct* product, CFURLRef& url) {
  url = nullptr;
  if (!Valid(product)) return kZRBadArgumentErr;
  return product->CopyLogFilePath(url);
}

int32_t ZRProductGetIPCPort(__ZRProduct* product, int32_t& pid, int32_t& port) {
  return ZRProductGetIPCPort2(product, 2, pid, port);
}

int32_t ZRProductGetIPCPort2(__ZRProduct* product, ZRProductIPCPortSrcType source, int32_t& pid, int32_t& port) {
  pid = 0;
  if (!Valid(product)) return kZRBadArgumentErr;
  return product->GetIPCPort(source, pid, port);
}

int32_t ZRProductLaunch(__ZRProduct* product, CFArrayRef items, uint32_t options, int32_t* pid) {
  if (!Valid(product)) return kZRBadArgumentErr;
  return product->Launch(items, options, pid);
}
