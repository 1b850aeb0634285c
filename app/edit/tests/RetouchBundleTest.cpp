// The retouch bundles and the retouch group: parameters scaled to the render on a copy,
// strokes outside the photo, the cached pixels and the scale they carry, applies that
// fail without touching the photo, the "stroke" archive, and the group's half-size
// result that only previews may use.
#include "AppTestSupport.h"
#include "EditCommandsTestSupport.h"

#include "PCModel.h"
#include "PCStackCtrlr.h"
#include "ZRCoreStackBundleRetouch.h"
#include "ZRCoreStackGroupRetouch.h"

#include <ZRCore/ZRHeld.h>
#include <ZRQtPixels/ZRCoreContext.h>
#include <ZRQtStack/ZRCoreFilterMgr.h>
#include <ZRQtStack/ZRCoreFilterRadialGradientStroke.h>
#include <ZRQtPixels/ZRCoreImage.h>
#include <ZRQtStack/ZRCoreStackCachedItem.h>
#include <ZRQtStack/ZRCoreStackImageParams.h>
#include <ZRQtStack/ZRCoreStackItem.h>
#include <ZRQtStack/ZRCoreStackStroke.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>

#include <ZRCore/CImageBlitModes.h>
#include <ZRCore/ZRImage.h>

#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFString.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <vector>

namespace {

using edittest::AddBundle;
using edittest::NewStack;
using edittest::Ref;

constexpr int32_t kWidth = 96, kHeight = 64;

// An image held (+1): the core's holder.
using Image = ZRHeld<__ZRImage, ZRImageRelease>;

// A photo whose every pixel differs from its neighbours, at full size or scaled.
__ZRImage* texturedPhoto(float scale = 1.0f) {
  std::vector<float> pixels(size_t(kWidth) * kHeight * 3);
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x)
      for (int32_t p = 0; p < 3; ++p)
        pixels[(size_t(y) * kWidth + x) * 3 + p] = float((x * 7 + y * 13 + p * 5) % 64) / 64.0f + 0.1f;
  __ZRImage* memory = nullptr;
  EXPECT_EQ(0, ZRImageCreateMemory(ZRRect{0, 0, kWidth, kHeight}, 32, 3, kZRColorSpaceRGB, 0, pixels.data(), &memory));
  __ZRImage* tiled = nullptr;
  EXPECT_EQ(0, ZRImageCreateCopy(memory, &tiled));
  ZRImageRelease(memory);
  if (scale == 1.0f) return tiled;
  __ZRImage* scaled = nullptr;
  EXPECT_EQ(0, ZRImageCreateScaledImage2(tiled, 0, kZRBlitModeBilinear, &scaled, scale));
  ZRImageRelease(tiled);
  return scaled;
}

ZRCoreFilterRadialGradientStroke* spot(ZRPointF centre, float radius) {
  ZRCoreFilter* filter = nullptr;
  EXPECT_EQ(0, ZRCoreFilterMgr::sharedInstance()->createFilter(QStringLiteral("ZRCoreFilterRadialGradientStroke"),
                                                               filter));
  auto* stroke = dynamic_cast<ZRCoreFilterRadialGradientStroke*>(filter);
  ZRCoreStackStroke path;
  StrokeElement e;
  e.position = centre;
  e.innerRadius = radius * 0.8f;
  e.outerRadius = radius;
  path.addElement(e);
  EXPECT_EQ(0, stroke->addStroke(path));
  return stroke;
}

class retouch_bundle : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    mStack->setModelID(QStringLiteral("retouch-test-photo"));
  }
  template <class T>
  T* add(const QString& classID, ZRPointF centre, float radius) {
    auto* bundle = dynamic_cast<T*>(AddBundle(mStack.get(), PCModel::kGroupRetouch, classID));
    EXPECT_NE(nullptr, bundle);
    if (!bundle) return nullptr;
    ZRCoreFilterRadialGradientStroke* stroke = spot(centre, radius);
    bundle->setStrokeFilter(stroke);
    stroke->Release();
    return bundle;
  }
  // The bundle's render over the photo at the magnification, as pixels.
  __ZRImage* render(ZRCoreStackBundleRetouch* bundle, float magnification) {
    Image photo(texturedPhoto(magnification));
    ZRCoreImage* input = nullptr;
    EXPECT_EQ(0, ZRCoreImage::createWithImage(photo.get(), magnification, input));
    ZRCoreStackCreateImageParams params;
    params.magnification = magnification;
    params.modelID = mStack->modelID();
    ZRCoreImage* out = nullptr;
    EXPECT_EQ(0, bundle->createFiltersImage(params, input, out));
    input->Release();
    __ZRImage* pixels = nullptr;
    if (out) {
      EXPECT_EQ(0, ZRCoreContext::createZRImageFromRect(out, ZRRectToZRRectF(ZRImageGetBounds(photo.get())), 1, 0,
                                                        nullptr, pixels));
      out->Release();
    }
    return pixels;
  }

  Ref<PCStackCtrlr> mStack = NewStack(kWidth, kHeight);
};

TEST_F(retouch_bundle, RendersScaleTheFullSizeParametersOnACopyOfTheFilter) {
  struct Exposed : ZRCoreStackBundleRetouchBlemish {
    using ZRCoreStackBundleRetouchBlemish::createScaledFilter;
  };
  struct ExposedClone : ZRCoreStackBundleRetouchClone {
    using ZRCoreStackBundleRetouchClone::createScaledFilter;
  };
  auto* blemish = add<ZRCoreStackBundleRetouchBlemish>(PCModel::kBundleRetouchBlemish, {40, 30}, 6);
  auto* clone = add<ZRCoreStackBundleRetouchClone>(PCModel::kBundleRetouchClone, {40, 30}, 6);
  ASSERT_TRUE(blemish && clone);
  blemish->stackItemBlemish()->setParamInt(CFSTR(ZRPARAM_kBlemishFilterTextureSize), 25);
  clone->stackItemClone()->setParamZRPointF(CFSTR(ZRPARAM_kCloneFilterOffset), ZRPointF{40, -10});
  struct Case {
    float scale;
    int32_t texture;
    ZRPointF offset;
  };
  for (const Case& c : {Case{0.5f, 12, {20, -5}}, Case{1.0f, 25, {40, -10}}, Case{0.25f, 6, {10, -2.5f}}}) {
    ZRCoreFilter* scaled = (blemish->*(&Exposed::createScaledFilter))(c.scale);
    ASSERT_NE(nullptr, scaled);
    EXPECT_EQ(c.texture, scaled->paramInt(CFSTR(ZRPARAM_kBlemishFilterTextureSize))) << c.scale;
    scaled->Release();
    scaled = (clone->*(&ExposedClone::createScaledFilter))(c.scale);
    ASSERT_NE(nullptr, scaled);
    EXPECT_FLOAT_EQ(c.offset.x, scaled->paramZRPointF(CFSTR(ZRPARAM_kCloneFilterOffset)).x) << c.scale;
    EXPECT_FLOAT_EQ(c.offset.y, scaled->paramZRPointF(CFSTR(ZRPARAM_kCloneFilterOffset)).y) << c.scale;
    scaled->Release();
  }
  // Renders at a preview scale leave the archived full-size values alone.
  Image preview(render(blemish, 0.5f));
  Image previewClone(render(clone, 0.5f));
  EXPECT_EQ(25, blemish->stackItemBlemish()->paramInt(CFSTR(ZRPARAM_kBlemishFilterTextureSize)));
  EXPECT_FLOAT_EQ(40.0f, clone->stackItemClone()->paramZRPointF(CFSTR(ZRPARAM_kCloneFilterOffset)).x);
}

TEST_F(retouch_bundle, AStrokeOutsideThePhotoLeavesTheInputAndAppliesNothing) {
  auto* blemish = add<ZRCoreStackBundleRetouchBlemish>(PCModel::kBundleRetouchBlemish, {-500, -500}, 6);
  ASSERT_NE(nullptr, blemish);
  Image photo(texturedPhoto());
  ZRCoreImage* input = nullptr;
  ASSERT_EQ(0, ZRCoreImage::createWithImage(photo.get(), 1.0f, input));
  ZRCoreStackCreateImageParams params;
  params.modelID = mStack->modelID();
  ZRCoreImage* out = nullptr;
  ASSERT_EQ(0, blemish->createFiltersImage(params, input, out));
  EXPECT_EQ(input, out);
  out->Release();
  input->Release();

  Image untouched(texturedPhoto());
  EXPECT_EQ(0, blemish->apply(photo.get(), mStack->modelID(), true, 1.0f, true, nullptr));
  EXPECT_TRUE(ZRImageEqual(untouched.get(), photo.get()));
  EXPECT_EQ(nullptr, blemish->afterTile());
  EXPECT_EQ(nullptr, blemish->cachedItem());
}

TEST_F(retouch_bundle, ApplyChangesOnlyUnderTheStrokeAndAFailureLeavesPhotoAndTilesAlone) {
  auto* clone = add<ZRCoreStackBundleRetouchClone>(PCModel::kBundleRetouchClone, {30, 30}, 8);
  ASSERT_NE(nullptr, clone);
  clone->stackItemClone()->setParamZRPointF(CFSTR(ZRPARAM_kCloneFilterOffset), ZRPointF{20, 0});
  Image photo(texturedPhoto());
  Image original(texturedPhoto());
  ASSERT_EQ(0, clone->apply(photo.get(), mStack->modelID(), true, 1.0f, false, nullptr));
  ASSERT_NE(nullptr, clone->afterTile());
  ASSERT_NE(nullptr, clone->beforeTile());
  const ZRRect tile = ZRImageGetBounds(clone->afterTile());
  EXPECT_FALSE(ZRImageEqual(original.get(), photo.get()));
  // Outside the tile nothing moved: copy the tile's original pixels back and compare.
  ASSERT_EQ(0, ZRImageBlit(clone->beforeTile(), tile, photo.get(), tile, kZRBlitModeNearest));
  EXPECT_TRUE(ZRImageEqual(original.get(), photo.get()));

  // With an after tile held, the stored pixels are not loaded over it.
  EXPECT_FALSE(clone->loadCachedItem(photo.get(), mStack->modelID(), true, 1.0f));

  // An erase that covers the whole photo has nothing to fill from: it fails, and the
  // photo and the tiles stay as they were.
  auto* erase = add<ZRCoreStackBundleRetouchErase>(PCModel::kBundleRetouchErase, {48, 32}, 400);
  ASSERT_NE(nullptr, erase);
  EXPECT_EQ(1005, erase->apply(photo.get(), mStack->modelID(), true, 1.0f, true, nullptr));
  EXPECT_TRUE(ZRImageEqual(original.get(), photo.get()));
  EXPECT_EQ(nullptr, erase->afterTile());
  EXPECT_EQ(nullptr, erase->cachedItem());

  // A stroke whose pixels cannot be stored (the cache folder is a file) fails after the
  // engine ran: still the photo is untouched, and the bundle does not count as cached.
  const QString folder = ZRCoreStackCachedItem::cacheFolder();
  QDir(folder).removeRecursively();
  ASSERT_TRUE(QDir().mkpath(QFileInfo(folder).path()));
  QFile blocker(folder);
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  auto* blemish = add<ZRCoreStackBundleRetouchBlemish>(PCModel::kBundleRetouchBlemish, {60, 30}, 6);
  ASSERT_NE(nullptr, blemish);
  EXPECT_NE(0, blemish->apply(photo.get(), mStack->modelID(), true, 1.0f, true, nullptr));
  QFile::remove(folder);
  EXPECT_TRUE(ZRImageEqual(original.get(), photo.get()));
  EXPECT_EQ(nullptr, blemish->afterTile());
  EXPECT_EQ(nullptr, blemish->cachedItem());
  EXPECT_EQ(nullptr, erase->afterTile());
  EXPECT_EQ(nullptr, erase->cachedItem());
}

TEST_F(retouch_bundle, CachedPixelsKeepTheirScaleAndNeverStandInForALargerRender) {
  auto* blemish = add<ZRCoreStackBundleRetouchBlemish>(PCModel::kBundleRetouchBlemish, {40, 30}, 7);
  ASSERT_NE(nullptr, blemish);
  const QString key = mStack->modelID();

  // Edits made on a preview are cached as preview pixels, once.
  Image preview(texturedPhoto(0.5f));
  ASSERT_EQ(0, blemish->apply(preview.get(), key, true, 0.5f, false, nullptr));
  ASSERT_EQ(0, blemish->cacheEdits(key));
  ZRCoreStackCachedItem* item = blemish->cachedItem();
  ASSERT_NE(nullptr, item);
  const QString itemKey = item->key();
  float stored = 0.0f;
  ASSERT_EQ(0, item->storedScale(key, stored));
  EXPECT_FLOAT_EQ(0.5f, stored);
  ASSERT_EQ(0, blemish->cacheEdits(key));
  EXPECT_EQ(item, blemish->cachedItem());
  EXPECT_EQ(itemKey, blemish->cachedItem()->key());

  // A full-size render after the preview is the one the engine makes without a cache.
  Image cachedFull(render(blemish, 1.0f));
  Ref<ZRCoreStackCachedItem> held(blemish->cachedItem());
  held->AddRef();
  blemish->setCachedItem(nullptr);
  Image plainFull(render(blemish, 1.0f));
  ASSERT_TRUE(cachedFull.get() && plainFull.get());
  EXPECT_TRUE(ZRImageEqual(cachedFull.get(), plainFull.get()));

  // At the preview's own scale the stored pixels serve, and a restart (no tiles) takes
  // them back into the photo.
  blemish->setCachedItem(held.get());
  blemish->setAfterTile(nullptr);
  blemish->setBeforeTile(nullptr);
  Image fresh(texturedPhoto(0.5f));
  EXPECT_TRUE(blemish->loadCachedItem(fresh.get(), key, true, 0.5f));
  EXPECT_TRUE(ZRImageEqual(preview.get(), fresh.get()));
  EXPECT_FLOAT_EQ(0.5f, blemish->tileScale());
  blemish->setAfterTile(nullptr);
  Image full(texturedPhoto());
  EXPECT_FALSE(blemish->loadCachedItem(full.get(), key, true, 1.0f));
}

TEST_F(retouch_bundle, TheStrokeGoesThroughTheArchiveAndMalformedStrokesAreRefused) {
  auto* blemish = add<ZRCoreStackBundleRetouchBlemish>(PCModel::kBundleRetouchBlemish, {12.5f, 20}, 6);
  ASSERT_NE(nullptr, blemish);
  CFMutableDictionaryRef info = nullptr;
  ASSERT_EQ(0, blemish->createInfo(nullptr, info));
  ASSERT_NE(nullptr, info);
  ASSERT_NE(nullptr, CFDictionaryGetValue(info, CFSTR("stroke")));

  auto* copy = add<ZRCoreStackBundleRetouchBlemish>(PCModel::kBundleRetouchBlemish, {80, 50}, 3);
  ASSERT_NE(nullptr, copy);
  ASSERT_EQ(0, copy->loadInfo(nullptr, info));
  ASSERT_NE(nullptr, copy->strokeFilter());
  ASSERT_EQ(1, copy->strokeFilter()->strokes().size());
  EXPECT_EQ(blemish->strokeFilter()->strokeExtent(1.0f).x, copy->strokeFilter()->strokeExtent(1.0f).x);
  EXPECT_EQ(blemish->strokeFilter()->strokeExtent(1.0f).width, copy->strokeFilter()->strokeExtent(1.0f).width);

  // "stroke" of the wrong kind: refused, the stroke held stays.
  ZRCoreFilterRadialGradientStroke* held = copy->strokeFilter();
  CFMutableDictionaryRef bad = CFDictionaryCreateMutableCopy(nullptr, 0, info);
  CFDictionarySetValue(bad, CFSTR("stroke"), CFSTR("not a stroke"));
  EXPECT_EQ(1027, copy->loadInfo(nullptr, bad));
  EXPECT_EQ(held, copy->strokeFilter());
  CFRelease(bad);
  CFRelease(info);

  // The photo's whole archive with its strokes loads again to the same bytes.
  CFDataRef first = nullptr;
  ASSERT_EQ(0, mStack->createArchiveWithTarget(nullptr, first));
  Ref<PCStackCtrlr> again = NewStack(kWidth, kHeight);
  ASSERT_EQ(0, again->loadArchive(first));
  CFDataRef second = nullptr;
  ASSERT_EQ(0, again->createArchiveWithTarget(nullptr, second));
  EXPECT_TRUE(CFEqual(first, second));
  ASSERT_NE(nullptr, again->retouchGroup());
  EXPECT_EQ(2, again->retouchGroup()->bundleCount());
  CFRelease(first);
  CFRelease(second);
}

TEST_F(retouch_bundle, TheGroupsHalfSizeResultServesPreviewsButNeverAFullSizeRender) {
  ZRCoreStackGroup* plain = nullptr;
  ASSERT_EQ(0, mStack->makeRetouchGroup(plain));
  auto* group = dynamic_cast<ZRCoreStackGroupRetouch*>(plain);
  ASSERT_NE(nullptr, group);
  const QString key = mStack->modelID();
  EXPECT_FALSE(group->hasGroupCache(key));

  Image result(texturedPhoto());
  ASSERT_EQ(0, group->save(key, result.get(), 1.0f));
  EXPECT_TRUE(group->hasGroupCache(key));
  float stored = 0.0f;
  ASSERT_EQ(0, group->cachedItem()->storedScale(key, stored));
  EXPECT_FLOAT_EQ(0.5f, stored);

  // Full size (an export): nothing usable, the photo untouched, the strokes must run.
  Image full(texturedPhoto());
  ZRImageFillColor(full.get(), std::vector<float>{0, 0, 0}.data(), 0, 2);
  Image black(texturedPhoto());
  ZRImageFillColor(black.get(), std::vector<float>{0, 0, 0}.data(), 0, 2);
  EXPECT_FALSE(group->apply(key, full.get(), 1.0f));
  EXPECT_TRUE(ZRImageEqual(black.get(), full.get()));
  // A preview at half size takes the stored result.
  Image half(texturedPhoto(0.5f));
  ZRImageFillColor(half.get(), std::vector<float>{0, 0, 0}.data(), 0, 2);
  EXPECT_TRUE(group->apply(key, half.get(), 0.5f));
  Image want(texturedPhoto(0.5f));
  EXPECT_TRUE(ZRImageEqual(want.get(), half.get()));
  EXPECT_FALSE(group->apply(QString(), half.get(), 0.5f));

  // Without strokes the stored result is no part of the archive.
  CFMutableDictionaryRef info = nullptr;
  ASSERT_EQ(0, group->createInfo(nullptr, info));
  EXPECT_EQ(nullptr, CFDictionaryGetValue(info, CFSTR("cached_item")));
  CFRelease(info);
}

}  // namespace
