// Shared by the tests of the application's bundle classes: the filter tables and node
// factories registered once per process, bundles made from their table rows, and a
// controller that records what the geometry bundles tell it.
#pragma once

#include "PCFilterTables.h"
#include "PCStackBundles.h"

#include <ZRCore/ZRHeld.h>
#include <CoreFoundation/ZRCFRef.h>
#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackBundleInfo.h>
#include <ZRQtStack/ZRCoreStackCtrlr.h>
#include <ZRQtStack/ZRCoreStackGeometry.h>
#include <ZRQtStack/ZRCoreStackGroup.h>
#include <ZRQtStack/ZRCoreStackItem.h>
#include <ZRQtStack/ZRCoreStackModel.h>

#include <CoreFoundation/CoreFoundation.h>

#include <gtest/gtest.h>

#include <QString>
#include <QVector>

#include <utility>

namespace bundletest {

inline void RegisterOnce() {
  static const bool done = [] {
    EXPECT_EQ(0, PCFilterTables::registerAll());
    EXPECT_EQ(0, PCStackBundles::registerNodeFactories());
    return true;
  }();
  (void)done;
}

// The core's holders with what these tests use: take() hands the reference on, and out()
// is the slot itself, emptied first.
template <class T>
class Ref : public ZRHeldCore<T> {
 public:
  explicit Ref(T* value = nullptr) : ZRHeldCore<T>(value) {}
  Ref(Ref&&) noexcept = default;
  T* take() { return this->release(); }
  T*& out() { return *ZRHeldCore<T>::out(); }
};

template <class T>
class CF : public ZRCFRef<T> {
 public:
  explicit CF(T value = nullptr) : ZRCFRef<T>(value) {}
  T& out() { return *ZRCFRef<T>::out(); }
};

// A bundle of the row, taken as T (null when the row or the class is another).
template <class T>
Ref<T> MakeBundle(const char* group, const char* bundleClassID) {
  RegisterOnce();
  ZRCoreStackBundleInfo* info =
      ZRCoreStackCtrlr::bundleInfoWithClassID(QString::fromLatin1(group), QString::fromLatin1(bundleClassID));
  EXPECT_NE(nullptr, info) << group << " " << bundleClassID;
  if (!info) return Ref<T>();
  ZRCoreStackBundle* bundle = nullptr;
  EXPECT_EQ(0, ZRCoreStackCtrlr::createBundleInstance(info, bundle));
  T* typed = dynamic_cast<T*>(bundle);
  EXPECT_NE(nullptr, typed) << bundleClassID;
  if (!typed && bundle) bundle->Release();
  return Ref<T>(typed);
}

// A controller with the photo's rectangle that counts the rebuilds of its point mapping
// and keeps the crop changes it is told of.
class RecordingCtrlr : public ZRCoreStackCtrlr {
 public:
  int resets = 0;
  QVector<ZRCoreCropParams> crops;
  void resetInverseTransform() override { ++resets; }
  void cropBundles(const ZRCoreCropParams& params) override { crops.append(params); }
};

// A controller with a develop group holding the bundle (the bundle is then the
// controller's: its stackCtrlr() answers it).
inline Ref<RecordingCtrlr> CtrlrWithBundle(ZRCoreStackBundle* bundle, const char* groupClassID = "group_develop") {
  Ref<RecordingCtrlr> ctrlr(new RecordingCtrlr());
  auto* group = new ZRCoreStackGroup();
  group->setClassID(QString::fromLatin1(groupClassID));
  EXPECT_EQ(0, ctrlr->insertGroupAtIndex(group, -1));
  group->Release();
  EXPECT_EQ(0, ctrlr->insertBundleAtIndex(group, -1, bundle));
  return ctrlr;
}

// The bundle's archive dictionary (+1).
inline CFMutableDictionaryRef Archive(ZRCoreStackBundle* bundle) {
  CFMutableDictionaryRef info = nullptr;
  EXPECT_EQ(0, bundle->createInfo(nullptr, info));
  return info;
}

}  // namespace bundletest
