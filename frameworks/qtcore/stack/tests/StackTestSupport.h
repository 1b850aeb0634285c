// Shared pieces of the stack tests: the bundle tables the tests register once (a small
// stand-in for the application's), an owner of one library reference, and helpers that
// build a stack and read its archives.
#pragma once

#include <ZRCore/ZRHeld.h>
#include <CoreFoundation/ZRCFRef.h>
#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackCtrlr.h>
#include <ZRQtStack/ZRCoreStackGroup.h>
#include <ZRQtStack/ZRCoreStackItem.h>

#include <CoreFoundation/CoreFoundation.h>

#include <gtest/gtest.h>

#include <QString>

#include <mutex>
#include <string>
#include <utility>

namespace stacktest {

// The core's holders with the conversions these tests use: a held value passes where the
// plain reference is asked for, and out() is the slot itself, emptied first.
template <class T>
class Ref : public ZRHeldCore<T> {
 public:
  explicit Ref(T* value = nullptr) : ZRHeldCore<T>(value) {}
  Ref(Ref&&) noexcept = default;
  operator T*() const { return this->get(); }
  T*& out() { return *ZRHeldCore<T>::out(); }
};

template <class T>
class CF : public ZRCFRef<T> {
 public:
  explicit CF(T value = nullptr) : ZRCFRef<T>(value) {}
  operator T() const { return this->get(); }
  T& out() { return *ZRCFRef<T>::out(); }
};

inline const char* kEffects = "group_effects";
inline const char* kDevelop = "group_develop";

// Registers, once per process, the bundle tables the tests use: effects bundles with
// blending options (one plain class of every kind the model knows), a permanent develop
// bundle, and the local adjustment bundle.
inline void registerTables() {
  static std::once_flag once;
  std::call_once(once, [] {
    const char* effects = R"([
      {"bundle_class_id": "bundle_vintage", "group_class_id": "group_effects", "filters": ["ZRCoreFilterVintage"],
       "category_type": "vintage", "category_name": "Vintage", "blending_options": true},
      {"bundle_class_id": "bundle_blur", "group_class_id": "group_effects",
       "filters": ["ZRCoreFilterGaussianBlur", "ZRCoreFilterMotionBlur", "ZRCoreFilterRadialBlur",
                   "ZRCoreFilterSurfaceBlur", "ZRCoreFilterBoxBlur"], "blending_options": true},
      {"bundle_class_id": "bundle_noise_reduction", "group_class_id": "group_effects",
       "filters": ["ZRCoreFilterNoiseReduction", "ZRCoreFilterBlendingOptions"], "blending_options": true},
      {"bundle_class_id": "bundle_skin_retouching", "group_class_id": "group_effects",
       "filters": ["ZRCoreFilterPortraitEnhancer"], "blending_options": true},
      {"bundle_class_id": "bundle_photo_filter", "group_class_id": "group_effects", "filters": ["ZRCoreFilterPhoto"],
       "blending_options": true},
      {"bundle_class_id": "bundle_adjustment", "group_class_id": "group_effects",
       "filters": ["ZRCoreFilterToneEnhancer", "ZRCoreFilterColorEnhancer"], "blending_options": true}
    ])";
    const char* develop = R"([
      {"bundle_class_id": "bundle_color_tone", "group_class_id": "group_develop",
       "filters": ["ZRCoreFilterRAWDecodeStage2", "ZRCoreFilterColorEnhancer"], "render_weight": 1000,
       "display_weight": 1000, "single_use": true, "permanent": true},
      {"bundle_class_id": "bundle_crop", "group_class_id": "group_develop",
       "filters": ["ZRCoreFilterRotationTransform", "ZRCoreFilterCrop"], "render_weight": 900,
       "display_weight": -1, "single_use": true, "permanent": true},
      {"bundle_class_id": "bundle_transform", "group_class_id": "group_develop",
       "filters": ["ZRCoreFilterBarrelDistortion", "ZRCoreFilterPerspectiveTransform",
                   "ZRCoreFilterRotationTransform", "ZRCoreFilterAffineTransform",
                   "ZRCoreFilterBilinearScaleTransform"], "render_weight": 950, "single_use": true}
    ])";
    ASSERT_EQ(0, ZRCoreStackCtrlr::registerBundleInfoMgr(QString::fromLatin1(kEffects), QByteArray(effects)));
    ASSERT_EQ(0, ZRCoreStackCtrlr::registerBundleInfoMgr(QString::fromLatin1(kDevelop), QByteArray(develop)));
  });
}

// A new controller (+1) with an empty group of each id, in order.
inline ZRCoreStackCtrlr* makeStack(std::initializer_list<const char*> groups) {
  registerTables();
  auto* ctrlr = new ZRCoreStackCtrlr();
  for (const char* id : groups) {
    auto* group = new ZRCoreStackGroup();
    group->setClassID(QString::fromLatin1(id));
    EXPECT_EQ(0, ctrlr->insertGroupAtIndex(group, -1));
    group->Release();
  }
  return ctrlr;
}

// Adds a bundle of a registered row to the group; the bundle (lent) or null.
inline ZRCoreStackBundle* addBundle(ZRCoreStackCtrlr* ctrlr, const char* group, const char* bundleClass) {
  ZRCoreStackBundleInfo* info = ZRCoreStackCtrlr::bundleInfoWithClassID(QString::fromLatin1(group),
                                                                        QString::fromLatin1(bundleClass));
  EXPECT_NE(nullptr, info) << bundleClass;
  ZRCoreStackBundle* bundle = nullptr;
  EXPECT_EQ(0, ZRCoreStackCtrlr::createBundleInstance(info, bundle));
  if (!bundle) return nullptr;
  EXPECT_EQ(0, ctrlr->insertBundleAtIndex(ctrlr->groupWithClassID(QString::fromLatin1(group)), -1, bundle));
  bundle->Release();
  return bundle;
}

// +1: the archive of the whole stack (no delegate).
inline CFDataRef archiveOf(ZRCoreStackCtrlr* ctrlr) {
  CFDataRef data = nullptr;
  EXPECT_EQ(0, ctrlr->createArchive(nullptr, data));
  return data;
}

// +1: the root dictionary of an archive, or null.
inline CFDictionaryRef parse(CFDataRef data) {
  CFPropertyListRef plist = CFPropertyListCreateWithData(nullptr, data, 0, nullptr, nullptr);
  if (plist && CFGetTypeID(plist) != CFDictionaryGetTypeID()) {
    CFRelease(plist);
    return nullptr;
  }
  return static_cast<CFDictionaryRef>(plist);
}

inline std::string text(CFDataRef data) {
  return std::string(reinterpret_cast<const char*>(CFDataGetBytePtr(data)), static_cast<size_t>(CFDataGetLength(data)));
}

// +1: data of the text.
inline CFDataRef dataOf(const std::string& text) {
  return CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(text.data()), static_cast<CFIndex>(text.size()));
}

}  // namespace stacktest
