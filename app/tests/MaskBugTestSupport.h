// Shared by the mask bug tests: a document of one layer whose 'PTbu' tool is at hand, the
// factory bug presets put where the tools read them, and bug models and selectors made in
// one call.
#pragma once

#include "AppTestSupport.h"
#include "DocTestSupport.h"
#include "KLDoc.h"
#include "KLLayer.h"
#include "KLMask.h"
#include "KLMaskBugToolCtrlr.h"
#include "KLToolManager.h"
#include "LayerTestSupport.h"

#include <ZRImaging/ZRImagingBugModelSelector.h>
#include <ZRImaging/ZRPreviewBugModel.h>
#include <ZRImaging/ZRPreviewModel.h>

#include <ZRQtCore/ZRQtPathUtils.h>

#include <ZRTestPaths.h>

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
    auto* doc = new KLDoc();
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
