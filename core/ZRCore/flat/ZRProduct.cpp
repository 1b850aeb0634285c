#include "ZRProduct.h"

#include "BaseProductMgr.h"
#include "ZRErrors.h"
#include "ZRInterfaceExceptions.h"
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

__ZRProduct* ZRProductGetProduct(CFStringRef productKey, CFStringRef version) try {
  const ZRLibraryCall call;
  return Registry()->GetProduct(productKey, version);
} ZR_CATCH_RETURN(nullptr)

__ZRProduct* ZRProductGetProductByID(ZRProductIDType id, CFStringRef version) try {
  const ZRLibraryCall call;
  return Registry()->GetProductByID(id, version);
} ZR_CATCH_RETURN(nullptr)

__ZRProduct* ZRProductGetProductWithHBXPluginID(CFStringRef pluginID) try {
  const ZRLibraryCall call;
  return Registry()->GetProductWithHBXPluginID(pluginID);
} ZR_CATCH_RETURN(nullptr)

CFArrayRef ZRProductGetActiveProductsCopy() try {
  const ZRLibraryCall call;
  return Registry()->GetActiveProductsCopy();
} ZR_CATCH_RETURN(nullptr)

ZRProductIDType ZRProductGetID(__ZRProduct* product) try {
  const ZRLibraryCall call;
  return Valid(product) ? product->GetID() : 0;
} ZR_CATCH_RETURN({})
CFStringRef ZRProductGetName(__ZRProduct* product) try {
  const ZRLibraryCall call;
  return Valid(product) ? product->GetName() : nullptr;
} ZR_CATCH_RETURN(nullptr)
CFStringRef ZRProductGetDisplayName(__ZRProduct* product) try {
  const ZRLibraryCall call;
  return Valid(product) ? product->GetDisplayName() : nullptr;
} ZR_CATCH_RETURN(nullptr)
CFStringRef ZRProductGetPrefName(__ZRProduct* product) try {
  const ZRLibraryCall call;
  return Valid(product) ? product->GetPrefName() : nullptr;
} ZR_CATCH_RETURN(nullptr)
CFStringRef ZRProductGetPrefFolder(__ZRProduct* product) try {
  const ZRLibraryCall call;
  return Valid(product) ? product->GetPrefFolder() : nullptr;
} ZR_CATCH_RETURN(nullptr)
CFStringRef ZRProductGetHBXPluginID(__ZRProduct* product) try {
  const ZRLibraryCall call;
  return Valid(product) ? product->GetHBXPluginID() : nullptr;
} ZR_CATCH_RETURN(nullptr)
CFStringRef ZRProductGetPresetExt(__ZRProduct* product) try {
  const ZRLibraryCall call;
  return Valid(product) ? product->GetPresetExt() : nullptr;
} ZR_CATCH_RETURN(nullptr)
CFStringRef ZRProductGetVersion(__ZRProduct* product) try {
  const ZRLibraryCall call;
  return Valid(product) ? product->GetVersion() : nullptr;
} ZR_CATCH_RETURN(nullptr)
int32_t ZRProductGetVersionBCD(__ZRProduct* product) try {
  const ZRLibraryCall call;
  return Valid(product) ? product->GetVersionBCD() : 0;
} ZR_CATCH_RETURN(0)
int32_t ZRProductGetBorders(__ZRProduct* product) try {
  const ZRLibraryCall call;
  return Valid(product) ? product->GetBorders() : 0;
} ZR_CATCH_RETURN(0)
int32_t ZRProductGetTextures(__ZRProduct* product) try {
  const ZRLibraryCall call;
  return Valid(product) ? product->GetTextures() : 0;
} ZR_CATCH_RETURN(0)
int32_t ZRProductGetFilmGrains(__ZRProduct* product) try {
  const ZRLibraryCall call;
  return Valid(product) ? product->GetFilmGrains() : 0;
} ZR_CATCH_RETURN(0)
int32_t ZRProductGetBackgrounds(__ZRProduct* product) try {
  const ZRLibraryCall call;
  return Valid(product) ? product->GetBackgrounds() : 0;
} ZR_CATCH_RETURN(0)
int32_t ZRProductGetBordersTexturesFlat(__ZRProduct* product) try {
  const ZRLibraryCall call;
  (void)product;
  return 0;
} ZR_CATCH_RETURN(0)

CFStringRef ZRProductGetBundleID() try {
  const ZRLibraryCall call;
  return CFBundleGetIdentifier(CFBundleGetMainBundle());
} ZR_CATCH_RETURN(nullptr)

int32_t ZRProductGetMavrelUrlCopy(bool user, bool unused, CFURLRef& url) try {
  const ZRLibraryCall call;
  (void)unused;
  return BaseProduct::CopyMakerFolderURL(user, url);
} ZR_CATCH_RESULT

int32_t ZRProductGetSupportURLCopy(__ZRProduct* product, bool user, ZRProductSupportType kind, CFStringRef subPath,
                                   bool create, CFURLRef& url) try {
  const ZRLibraryCall call;
  url = nullptr;
  if (!Valid(product)) return kZRBadArgumentErr;
  return product->CopySupportURL(user, kind, subPath, create, url);
} ZR_CATCH_RESULT

int32_t ZRProductGetSupportFileUrlCopy(__ZRProduct* product, bool user, ZRProductSupportType kind,
                                       CFStringRef subPath, CFStringRef fileName, bool create, CFURLRef& url) try {
  const ZRLibraryCall call;
  url = nullptr;
  if (!Valid(product)) return kZRBadArgumentErr;
  return product->CopySupportFileURL(user, kind, subPath, fileName, create, url);
} ZR_CATCH_RESULT

int32_t ZRProductCreatePresetPath(__ZRProduct* product, CFStringRef subPath, CFStringRef presetName, bool factory,
                                  CFURLRef& url) try {
  const ZRLibraryCall call;
  url = nullptr;
  if (!Valid(product)) return kZRBadArgumentErr;
  return product->CreatePresetPath(subPath, presetName, factory, url);
} ZR_CATCH_RESULT

int32_t ZRProductGetLogFilePathCopy(__ZRProduct* product, CFURLRef& url) try {
  const ZRLibraryCall call;
  url = nullptr;
  if (!Valid(product)) return kZRBadArgumentErr;
  return product->CopyLogFilePath(url);
} ZR_CATCH_RESULT

int32_t ZRProductGetIPCPort(__ZRProduct* product, int32_t& pid, int32_t& port) try {
  const ZRLibraryCall call;
  return ZRProductGetIPCPort2(product, 2, pid, port);
} ZR_CATCH_RESULT

int32_t ZRProductGetIPCPort2(__ZRProduct* product, ZRProductIPCPortSrcType source, int32_t& pid, int32_t& port) try {
  const ZRLibraryCall call;
  pid = 0;
  if (!Valid(product)) return kZRBadArgumentErr;
  return product->GetIPCPort(source, pid, port);
} ZR_CATCH_RESULT

int32_t ZRProductLaunchChild(__ZRProduct* product, CFArrayRef items, ZRProcessChild* child) try {
  const ZRLibraryCall call;
  if (!Valid(product)) return kZRBadArgumentErr;
  return product->LaunchChild(items, child);
} ZR_CATCH_RESULT

int32_t ZRProductSetLaunchURL(__ZRProduct* product, CFURLRef program) try {
  const ZRLibraryCall call;
  if (!Valid(product)) return kZRBadArgumentErr;
  product->SetRecordedProgram(program);
  return 0;
} ZR_CATCH_RESULT

int32_t ZRProductLaunch(__ZRProduct* product, CFArrayRef items, uint32_t options, int32_t* pid) try {
  const ZRLibraryCall call;
  if (!Valid(product)) return kZRBadArgumentErr;
  return product->Launch(items, options, pid);
} ZR_CATCH_RESULT
