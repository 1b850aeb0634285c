#include "BaseProductMgr.h"

#include "CBaseCoreFile.h"
#include "CBaseProductConstants.h"
#include "ZRErrors.h"
#include "ZRLog.h"

#include <iterator>

namespace {

// The product table, one row per product in registry order. The texts are those of the
// exported constants (CBaseProductConstants.cpp); they are literals here so that the
// registry can be built whatever the order in which the library's globals are made.
//
//  id  product key and name   version  preset ext     module identifier                                   button      sub borders textures backgrounds grains
constexpr BaseProductRow kProductTable[] = {
    {2, "Corvane Layers", "2017", nullptr, "com.mavrelsoftware.hbx.kestinlayersplugin", "Layers", 1, 1, 1, 1, 0},
    {1, "Corvane Lumex", "2017", nullptr, "com.mavrelsoftware.hbx.kestinlayersplugin", "Layers", 1, 1, 1, 1, 0},
    {1, "Corvane Photo", "10", nullptr, "com.mavrelsoftware.hbx.kestinlayersplugin", "Layers", 1, 1, 1, 1, 0},
    {3, "Corvane Effects", "2017", "ZREffects", "com.mavrelsoftware.hbx.kestineffectsplugin", "Effects", 1, 1, 1, 0, 0},
    {5, "Kestin Mask", "2017", nullptr, "com.mavrelsoftware.hbx.kestinmaskplugin", "Mask", 0, 1, 1, 1, 0},
    {4, "Corvane Portrait", "2017", "ZRPortrait", "com.mavrelsoftware.hbx.kestinportraitplugin", "Portrait", 0, 0, 0, 0, 0},
    {6, "Corvane B&W", "2017", "ZRB&W", "com.mavrelsoftware.hbx.kestinbwplugin", "B&W", 1, 1, 0, 0, 1},
    {7, "Corvane Resize", "2017", "ZRResize", "com.mavrelsoftware.hbx.kestinresizeplugin", "Resize", 0, 0, 0, 0, 0},
    {8, "Centrix", "2.1", "cxp", "com.mavrelsoftware.hbx.centrixplugin", nullptr, 0, 0, 0, 0, 0},
    {13, "Corvane Develop", "2017", "ZREnhance", "com.mavrelsoftware.hbx.developplugin", "Develop", 0, 0, 0, 0, 0},
    {9, "Corvane Browse", "2017", nullptr, "com.mavrelsoftware.hbx.browseplugin", "Browse", 0, 0, 0, 0, 0},
    {10, "Kestin Watermark", "2017", "ZRWatermark", "com.mavrelsoftware.hbx.kestinwatermarkplugin", nullptr, 0, 0, 0, 0, 0},
    {12, "Filter Test", "2017", nullptr, nullptr, nullptr, 0, 1, 1, 0, 0},
};

}  // namespace

BaseProductMgr* BaseProductMgr::GetSharedInstance() {
  // Built once even when several threads ask first together; never destroyed, so the
  // records it lends stay valid while other statics are torn down at exit.
  static BaseProductMgr* const sShared = [] {
    auto* registry = new BaseProductMgr();
    registry->Build();
    return registry;
  }();
  return sShared;
}

BaseProductMgr::BaseProductMgr()
    : mProductsByKey(CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks,
                                               &CBaseCore::sDictionaryValueCallbacks)),
      mProducts(CFArrayCreateMutable(kCFAllocatorDefault, 0, &CBaseCore::sArrayCallbacks)) {}

BaseProductMgr::~BaseProductMgr() {
  CFRelease(mProductsByKey);
  CFRelease(mProducts);
}

void BaseProductMgr::Build() {
  for (const BaseProductRow& row : kProductTable) {
    auto* product = new BaseProduct();
    if (product->Load(row) == 0) {
      CFDictionarySetValue(mProductsByKey, product->GetName(), product);
      CFArrayAppendValue(mProducts, product);
    }
    product->Release();  // the dictionary and the array keep their own references
  }
}

BaseProduct* BaseProductMgr::GetProduct(CFStringRef productKey, CFStringRef version) const {
  (void)version;  // one record per key: the version does not choose
  if (!productKey) return nullptr;
  return static_cast<BaseProduct*>(const_cast<void*>(CFDictionaryGetValue(mProductsByKey, productKey)));
}

BaseProduct* BaseProductMgr::GetProductByID(ZRProductIDType id, CFStringRef version) const {
  CFStringRef wanted = version ? version : kZRProductVersionNumber;
  const CFIndex count = CFArrayGetCount(mProducts);
  for (CFIndex i = 0; i < count; ++i) {
    auto* product = static_cast<BaseProduct*>(const_cast<void*>(CFArrayGetValueAtIndex(mProducts, i)));
    CFStringRef productVersion = product->GetVersion();
    if (product->GetID() == id && productVersion &&
        CFStringCompare(productVersion, wanted, kCFCompareCaseInsensitive) == kCFCompareEqualTo) {
      return product;
    }
  }
  return nullptr;
}

BaseProduct* BaseProductMgr::GetProductWithHBXPluginID(CFStringRef pluginID) const {
  if (!pluginID) return nullptr;
  const CFIndex count = CFArrayGetCount(mProducts);
  for (CFIndex i = 0; i < count; ++i) {
    auto* product = static_cast<BaseProduct*>(const_cast<void*>(CFArrayGetValueAtIndex(mProducts, i)));
    CFStringRef productPluginID = product->GetHBXPluginID();
    if (productPluginID && CFEqual(productPluginID, pluginID)) return product;
  }
  return nullptr;
}

CFArrayRef BaseProductMgr::GetActiveProductsCopy() const {
  // The maker's shared folder is made on the way, as every first lookup of a shared
  // folder does; a product folder kept from an earlier lookup would skip it.
  CFURLRef maker = nullptr;
  BaseProduct::CopyMakerFolderURL(false, maker);
  if (maker) CFRelease(maker);
  CFMutableArrayRef active = CFArrayCreateMutable(kCFAllocatorDefault, 0, &CBaseCore::sArrayCallbacks);
  const CFIndex count = CFArrayGetCount(mProducts);
  for (CFIndex i = 0; i < count; ++i) {
    auto* product = static_cast<BaseProduct*>(const_cast<void*>(CFArrayGetValueAtIndex(mProducts, i)));
    CFURLRef folder = nullptr;
    if (product->CopyProductFolderURL(false, false, folder) == 0 && folder) {
      if (CBaseCoreFile::IsDir(folder)) CFArrayAppendValue(active, product);
      CFRelease(folder);
    }
  }
  return active;
}
