// Shared by the mask bug tests: a document of one layer whose 'PTbu' tool is at hand, the
// factory bug presets put where the tools read them, and bug models and selectors made in
// one call.
#pragma once

#include "AppTestSupport.h"
#include "AppServicesForTests.h"
#include "DocTestSupport.h"
#include "KLDoc.h"
#include "KLLayer.h"
#include "KLMask.h"
#include "KLMaskBugToolCtrlr.h"
#include "KLToolManager.h"
#include "LayerTestSupport.h"

#include <ZREffects/ZREffectsKernels.h>
#include <ZRImaging/ZRImagingBugModelSelector.h>
#include <ZRImaging/ZRPreviewBugModel.h>
#include <ZRImaging/ZRPreviewModel.h>

#include <ZRQtBase/ZRQtPathUtils.h>

#include <ZRTestPaths.h>

#include <ZRCore/ZRImage.h>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <vector>

namespace maskbugtest {

// The shipped preset files, copied into the common folder of all users (the read store).
inline void installFactoryPresets() {
  const QString source = QString::fromUtf8(zrTestPath("KL_MASKBUG_PRESETS_DIR"));
  const QString target = ZRQtPathUtils::getCommonFolderPath(false) + QStringLiteral("/MaskBug/FactoryPresets");
  ASSERT_FALSE(source.isEmpty());
  ASSERT_TRUE(QDir().mkpath(target));
  for (const QString& name : QDir(source).entryList({QStringLiteral("*.maskbug")}, QDir::Files)) {
    QFile::remove(target + QLatin1Char('/') + name);
    ASSERT_TRUE(QFile::copy(source + QLatin1Char('/') + name, target + QLatin1Char('/') + name)) << qPrintable(name);
  }
}

struct Bug {
  ZRPreviewBugShape shape = kZRPreviewBugShapeLinear;
  ZRPointF centre{0.5f, 0.5f};
  float rotation = 0.0f;
  float feather = 0.5f;
  float opacity = 1.0f;
  float radius = 0.3f;
  bool inverted = false;
};

// +1
inline __ZRPreviewBugModel* makeBug(const Bug& b) {
  __ZRPreviewBugModel* model = ZRPreviewBugModelCreate();
  EXPECT_EQ(0, ZRPreviewBugModelSetBugShape(model, b.shape));
  EXPECT_EQ(0, ZRPreviewBugModelSetInverted(model, b.inverted));
  EXPECT_EQ(0, ZRPreviewBugModelSetBugCenterRI(model, b.centre));
  EXPECT_EQ(0, ZRPreviewBugModelSetRotationAngle(model, b.rotation));
  EXPECT_EQ(0, ZRPreviewBugModelSetFeatherAmountPercent(model, b.feather));
  EXPECT_EQ(0, ZRPreviewBugModelSetMaskOpacityPercent(model, b.opacity));
  EXPECT_EQ(0, ZRPreviewBugModelSetHorzRadiusPercent(model, b.radius));
  EXPECT_EQ(0, ZRPreviewBugModelSetVertExtentPercent(model, b.radius));
  return model;
}

// +1
inline __ZRImagingBugModelSelector* makeSelector(const std::vector<Bug>& bugs) {
  __ZRImagingBugModelSelector* selector = ZRImagingBugModelSelectorCreate();
  for (const Bug& b : bugs) {
    __ZRPreviewBugModel* model = makeBug(b);
    EXPECT_EQ(0, ZRImagingBugModelSelectorInsertBugModel(selector, model, ZRImagingBugModelSelectorSize(selector)));
    ZRPreviewBugModelRelease(model);
  }
  return selector;
}

// The values of the layer's brush mask, row by row; empty without one.
inline std::vector<float> brushMaskValues(KLDoc* doc, int32_t layer) {
  const int32_t id = doc->maskWithType(layer, 0);
  __ZRImage* mask = nullptr;
  if (id < 0 || doc->maskPixels(layer, id, 0, kHBXPixelOptionRead, mask) != 0 || mask == nullptr) return {};
  const ZRRect b = ZRImageGetBounds(mask);
  std::vector<float> values(size_t(b.width) * b.height);
  zreffects::FloatView view{values.data(), b, 1, b.width};
  EXPECT_EQ(0, zreffects::readPixels(mask, view));
  ZRImageRelease(mask);
  return values;
}

// Gives the layer a brush mask whose values differ from pixel to pixel and from tile to
// tile, so that a step writing the wrong tiles or offsets back shows; answers its values.
inline std::vector<float> patternedBrushMask(KLDoc* doc, int32_t layer) {
  int32_t id = doc->maskWithType(layer, 0);
  if (id < 0) {
    EXPECT_EQ(0, doc->makeMask(layer, 0, nullptr, id, false));
  }
  __ZRImage* mask = nullptr;
  EXPECT_EQ(0, doc->maskPixels(layer, id, 0, kHBXPixelOptionWrite, mask));
  if (mask == nullptr) return {};
  const ZRRect b = ZRImageGetBounds(mask);
  std::vector<float> values(size_t(b.width) * b.height);
  for (int32_t y = 0; y < b.height; ++y)
    for (int32_t x = 0; x < b.width; ++x) values[size_t(y) * b.width + x] = float((x * 7 + y * 13) % 256) / 255.0f;
  zreffects::FloatView view{values.data(), b, 1, b.width};
  EXPECT_EQ(0, zreffects::writePixels(mask, view));
  ZRImageRelease(mask);
  doc->layerMaskPixelsChanged(layer, id, b, 1);
  return brushMaskValues(doc, layer);
}

// A document of one opaque layer and its mask bug tool.
class Fixture : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    installFactoryPresets();
    mModel = ZRPreviewModelCreate();
  }
  void TearDown() override {
    for (KLDoc* doc : mDocs) doc->Release();
    ZRPreviewModelRelease(mModel);
  }
  KLDoc* makeDoc(int32_t width, int32_t height) {
    __ZRDoc* native = doctest::makeLayeredDoc(width, height, 8, {{"Layer", {1, 0, 0, 1}, 255}});
    auto* doc = new KLDoc(apptest::context());
    doc->bindPreviewModel(mModel);
    EXPECT_EQ(0, doc->loadNativeDoc(native, kKLDocLoadFile, -1, kHBXPreviewerOld, false));
    ZRDocRelease(native);
    mDocs.push_back(doc);
    doc->SetTargetLayer(0);
    return doc;
  }
  static KLMaskBugToolCtrlr* toolOf(KLDoc* doc) {
    return dynamic_cast<KLMaskBugToolCtrlr*>(doc->toolManager()->GetTool(kHBXPreviewerToolMaskBug));
  }
  // Gives the layer a bug mask holding the bugs; answers the mask.
  static KLMask* bugMask(KLLayer* layer, const std::vector<Bug>& bugs) {
    KLMask* mask = nullptr;
    EXPECT_EQ(0, layer->CreateMaskWithType(kKLMaskTypeBug, nullptr, mask, false));
    __ZRImagingBugModelSelector* selector = makeSelector(bugs);
    mask->setBugModelSelectorRef(selector);
    ZRImagingBugModelSelectorRelease(selector);
    return mask;
  }

  __ZRPreviewModel* mModel = nullptr;
  std::vector<KLDoc*> mDocs;
};

}  // namespace maskbugtest
