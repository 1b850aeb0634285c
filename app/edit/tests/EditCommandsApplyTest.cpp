// The editing module's renders into documents: a preset applied in a batch, the stack
// burnt into a document, the composite image the host asks for; the full-size render
// manager and the mask preparation of the stack configuration.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"
#include "EditCommandsTestSupport.h"
#include "PCPlugin.h"
#include "PCRenderImage.h"
#include "PCRenderImageMgr.h"
#include "PCStackConfig.h"
#include "PCStackConfigOpMask.h"

#include <TestKit/FakeDoc.h>

#include <HBX/HBXBatchInfo.h>
#include <HBX/HBXPreset.h>

#include <ZRQtStack/ZRCoreStackMaskBundle.h>
#include <ZRQtStack/ZRCoreStackMaskGroup.h>

#include <ZRDocument/ZRDoc.h>
#include <ZRCore/ZRErrors.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRQtNd/ZRNDPresetCategory.h>

#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRProduct.h>
#include <ZRCore/ZRProgress.h>

#include <gtest/gtest.h>

namespace {

using namespace edittest;

// Makes an RGB image at origin 0,0 with channels 0 to 2 set to the same grey; level is a fraction
// of full scale, so 0.25 at 16 bits is about 16384 of 65535. The caller owns the result and ends
// it with ZRImageRelease. The checks are EXPECT because ASSERT cannot stand in a function that
// returns a value, so after a failed creation the code still runs on.
__ZRImage* Filled(int32_t width, int32_t height, int32_t depth, float level) {
  __ZRImage* image = nullptr;
  EXPECT_EQ(0, ZRImageCreateWithParams2(ZRRect{0, 0, width, height}, depth, 3, kZRColorSpaceRGB, 0,
                                        kZRImageDataSourceTiled, &image));
  const float grey[3] = {level, level, level};
  EXPECT_EQ(0, ZRImageFillColor(image, grey, 0, 2));
  return image;
}

class edit_commands_apply : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    // The initialiser of a function-local static runs once per process, so the colour profiles are
    // set up for the first test and not again, while the stacks are registered before each one.
    static const bool profiles = [] {
      EXPECT_EQ(0, ZRColorProfileInitialize(ZRProductGetProduct(kZRProductKestinPhotoTessary)));
      return true;
    }();
    (void)profiles;
    RegisterStacks();
  }
};

TEST_F(edit_commands_apply, ABatchPresetGoesIntoTheTargetOrANewProcessLayer) {
  // The result is what apply has to return. A case with neither settings nor a name leaves the
  // preset empty and expects 1005. With a name the settings can come only from the service,
  // because the preset itself gets no info.
  struct Case {
    const char* name;
    int32_t depth;
    bool target;
    bool settings;
    int32_t result;
    const char* named = nullptr;  // an export's preset step: the preset by category and name
  } cases[] = {
      {"16 bits without a target layer", 16, false, true, 0},
      {"16 bits into the target layer", 16, true, true, 0},
      {"8 bits: nothing of 16 bits to put in", 8, false, true, 1003},
      {"a preset without settings", 16, false, false, 1005},
      {"a named preset of the service", 16, false, false, 0, "BRIGHT"},
      {"a named preset the service does not hold", 16, false, false, kZRNotFoundErr, "Dark"},
      {"a named preset of the user's category of that name in other letter case", 16, false, false, 0, "Cool"},
  };
  // The service holds "Bright" (one stop up) in the editing module's category "Looks".
  ServiceScope service;
  {
    // The service's presets brighten by the same one stop as the settings handed over directly, so
    // a single brightness check at the end serves all the cases that succeed.
    Ref<PCStackCtrlr> bright = NewStack(64, 48);
    bright->colorToneBundle()->setExposure(1.0f);
    CF<CFDataRef> data(ArchiveOf(bright.get()));
    auto* category = new ZRNDPresetCategory();
    category->setName(QStringLiteral("Looks"));
    category->setType(ProcessType());
    ASSERT_EQ(0, service->saveCategory(category));
    Ref<ZRNDPresetWrapper> preset(new ZRNDPresetWrapper());
    preset->setName(QStringLiteral("Bright"));
    preset->setUsage(2);
    preset->addCategoryMembership(category->uuid());
    preset->setData(data.get());
    ASSERT_EQ(0, service->savePreset(preset.get(), false));
    category->Release();
    // The user's own "looks" holds "cool", also one stop up.
    auto* user = new ZRNDPresetCategory();
    // The user's category differs from "Looks" only in letter case. The batch asks for "Looks" and
    // "Cool": the first category of that name holds just "Bright", so the lookup must ignore case
    // and also go on to this second category to find "cool".
    user->setName(QStringLiteral("looks"));
    user->setType(QStringLiteral("User"));
    ASSERT_EQ(0, service->saveCategory(user));
    Ref<ZRNDPresetWrapper> cool(new ZRNDPresetWrapper());
    cool->setName(QStringLiteral("cool"));
    cool->setUsage(2);
    cool->addCategoryMembership(user->uuid());
    cool->setData(data.get());
    ASSERT_EQ(0, service->savePreset(cool.get(), false));
    user->Release();
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new document for each case keeps a layer or a mode change made by one apply out of the
    // next case's counts.
    FakeDoc doc(ZRRect{0, 0, 64, 48}, c.depth, 3);
    __ZRImage* pixels = Filled(64, 48, c.depth, 0.25f);
    QString name = QStringLiteral("Photo");
    ZRRect bounds{0, 0, 64, 48};
    int32_t layer = -1;
    ASSERT_EQ(0, doc.makeNewLayer(name, 0, 1, pixels, &bounds, layer));
    ZRImageRelease(pixels);
    // A target of -1 stands for no target layer. The photo's layer exists in both kinds of case,
    // so what differs is whether apply may write into it.
    doc.setTargetLayer(c.target ? layer : -1);
    const int32_t layersBefore = doc.layerCount();

    Ref<PCStackCtrlr> settings = NewStack(64, 48);
    settings->colorToneBundle()->setExposure(1.0f);
    CF<CFDataRef> archive(ArchiveOf(settings.get()));
    auto* preset = new HBXPreset();
    if (c.settings) preset->setInfo(archive.get());
    if (c.named) {
      preset->setCategory(ZRQtStringUtils::createZRStringFromQString(QStringLiteral("Looks")));
      preset->setName(ZRQtStringUtils::createZRStringFromQString(QString::fromLatin1(c.named)));
    }
    HBXBatchInfo batch;
    batch.setPreset(preset);
    // The test gives up its reference before apply runs, so the batch has to keep one of its own
    // on the preset.
    preset->Release();
    batch.doc = &doc;
    PCPlugin plugin{apptest::context()};
    EXPECT_EQ(c.result, plugin.apply(batch));
    if (c.result != 0) {
      EXPECT_EQ(layersBefore, doc.layerCount()) << "a failed apply adds nothing";
      continue;
    }
    // Without a target, apply turns the document into a 16-bit one and adds a single layer named
    // "Process", which becomes the target. With a target it writes into that layer and the layer
    // count stays as it was.
    if (!c.target) {
      EXPECT_EQ(11, ZRDocGetImageMode(doc.nativeDoc()));
      EXPECT_EQ(16, ZRDocGetOriginalDepth(doc.nativeDoc()));
      EXPECT_EQ(layersBefore + 1, doc.layerCount());
      EXPECT_EQ(QStringLiteral("Process"), doc.layerName(doc.targetLayer()));
    } else {
      EXPECT_EQ(layersBefore, doc.layerCount());
      EXPECT_EQ(layer, doc.targetLayer());
    }
    __ZRImage* result = nullptr;
    ASSERT_EQ(0, doc.layerPixels(doc.targetLayer(), 0, kHBXPixelOptionRead, result));
    // One pixel is read as three 16-bit samples, hence the row length of 6 bytes.
    uint16_t sample[3] = {0, 0, 0};
    ASSERT_EQ(0, ZRImageRead2(result, ZRRect{10, 10, 1, 1}, 0, 2, sample, 6, 0));
    // The untouched grey is about 16384 and the limit about 19660, so a result that was merely
    // copied fails. The limit is loose on purpose of the check: it proves brightening, not an
    // exact value.
    EXPECT_GT(sample[0], 0.3 * 65535) << "one stop brighter than a quarter";
  }
}

// Both the thumbnail and the full composite are in the working space, and say so: a
// thumbnail handed without its profile was shown by the print preview as sRGB numbers.
TEST_F(edit_commands_apply, ACompositeThumbnailFitsTheSquareAndReportsTheFullSize) {
  // The longer side of a thumbnail is brought to 880: 880 / 6000 is about 0.1467, and 4000 times
  // that is 586.7, hence 587. The full composite keeps its 600 by 400. The size is compared with
  // one pixel of tolerance for rounding.
  struct Case {
    bool thumbnail;
    float width, height;
    ZRSize pixels;
  } cases[] = {{true, 6000, 4000, {880, 587}}, {false, 600, 400, {600, 400}}};
  __ZRColorProfile* working = ZRColorProfileCreateStandard(kZRColorProfileProPhoto22);
  ASSERT_NE(nullptr, working);
  CFDataRef workingIcc = ZRColorProfileGetICCData(working);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.thumbnail);
    // The photo's pixels at a tenth of its size, as a preview stands for it.
    __ZRImage* base = Filled(static_cast<int32_t>(c.width / (c.thumbnail ? 10 : 1)),
                             static_cast<int32_t>(c.height / (c.thumbnail ? 10 : 1)), 8, 0.5f);
    // The stack is given the photo's full size although its base image may be smaller. The proxy
    // magnification set below has to match that ratio: a base of 600 by 400 at 0.1 stands for 6000
    // by 4000.
    Ref<PCStackCtrlr> stack = NewStack(c.width, c.height);
    stack->setBaseImage(base);
    stack->setProxyMag(c.thumbnail ? 0.1f : 1.0f);
    ZRImageRelease(base);
    PCPlugin plugin{apptest::context()};
    plugin.setStackCtrlr(stack.get());
    __ZRImage* image = nullptr;
    __ZRColorProfile* profile = nullptr;
    ZRSize size{0, 0};
    // The image and the profile come back owned by the caller and are released in each round. The
    // size reports the photo's full extent even when the image is a thumbnail.
    ASSERT_EQ(0, plugin.createCompositeImage(c.thumbnail, &image, &profile, size, nullptr));
    EXPECT_EQ(static_cast<int32_t>(c.width), size.width);
    EXPECT_EQ(static_cast<int32_t>(c.height), size.height);
    const ZRRect bounds = ZRImageGetBounds(image);
    EXPECT_EQ(0, bounds.x);
    EXPECT_EQ(0, bounds.y);
    EXPECT_NEAR(c.pixels.width, bounds.width, 1);
    EXPECT_NEAR(c.pixels.height, bounds.height, 1);
    ASSERT_NE(nullptr, profile);
    CFDataRef icc = ZRColorProfileGetICCData(profile);
    // The profiles are compared by their ICC bytes, since two separate profile objects can
    // describe the same space. The null checks come first because CFEqual must not be given null.
    EXPECT_TRUE(icc != nullptr && workingIcc != nullptr && CFEqual(icc, workingIcc));
    if (icc) CFRelease(icc);
    ZRImageRelease(image);
    ZRColorProfileRelease(profile);
    plugin.setStackCtrlr(nullptr);
  }
  if (workingIcc) CFRelease(workingIcc);
  ZRColorProfileRelease(working);

  // The factor is the smaller of the two side ratios, held at 1 so that nothing is enlarged. 400
  // by 100 into 200 by 10 gives 0.5 and 0.1, so 0.1; 100 by 400 into 880 by 880 gives 8.8 and 2.2,
  // so 1. An empty source also yields 1, which avoids a division by zero.
  struct Scale {
    ZRRect from, to;
    float factor;
  } scales[] = {{{0, 0, 6000, 4000}, {0, 0, 880, 880}, 880.0f / 6000.0f},
                {{0, 0, 100, 400}, {0, 0, 880, 880}, 1.0f},
                {{0, 0, 0, 0}, {0, 0, 880, 880}, 1.0f},
                {{0, 0, 400, 100}, {0, 0, 200, 10}, 0.1f}};
  for (const Scale& s : scales) EXPECT_FLOAT_EQ(s.factor, PCPlugin::calcScaleFactor(s.from, s.to));
}

TEST_F(edit_commands_apply, BurningNeedsARenderAndWritesTheTargetOrANewLayer) {
  FakeDoc doc(ZRRect{0, 0, 32, 24}, 16, 3);
  __ZRImage* pixels = Filled(32, 24, 16, 0.25f);
  QString name = QStringLiteral("Photo");
  ZRRect bounds{0, 0, 32, 24};
  int32_t layer = -1;
  ASSERT_EQ(0, doc.makeNewLayer(name, 0, 1, pixels, &bounds, layer));
  doc.setTargetLayer(layer);
  PCPlugin plugin{apptest::context()};
  EXPECT_EQ(1003, plugin.burn(&doc, PCPlugin::kBurnTargetLayer)) << "no stack: nothing to burn";
  // The plugin has no stack at this point either, yet the answer is 1005 and not 1003: a null
  // document is reported ahead of a missing stack.
  EXPECT_EQ(1005, plugin.burn(nullptr, PCPlugin::kBurnTargetLayer));

  Ref<PCStackCtrlr> stack = NewStack(32, 24);
  // The stack renders from the same quarter grey that the layer holds, so a brighter sample read
  // back from the layer can come only from the burn.
  stack->setBaseImage(pixels);
  stack->colorToneBundle()->setExposure(1.0f);
  ZRImageRelease(pixels);
  plugin.setStackCtrlr(stack.get());
  ASSERT_EQ(0, plugin.burn(&doc, PCPlugin::kBurnTargetLayer));
  EXPECT_TRUE(doc.isDirty());
  __ZRImage* burnt = nullptr;
  ASSERT_EQ(0, doc.layerPixels(layer, 0, kHBXPixelOptionRead, burnt));
  uint16_t sample[3] = {0, 0, 0};
  ASSERT_EQ(0, ZRImageRead2(burnt, ZRRect{5, 5, 1, 1}, 0, 2, sample, 6, 0));
  EXPECT_GT(sample[0], 0.3 * 65535);
  // Counted after the burn into the target, so the difference below belongs to the new-layer burn
  // alone.
  const int32_t layers = doc.layerCount();
  ASSERT_EQ(0, plugin.burn(&doc, PCPlugin::kBurnNewLayer));
  EXPECT_EQ(layers + 1, doc.layerCount());
  plugin.setStackCtrlr(nullptr);
}

TEST_F(edit_commands_apply, TheRenderManagerRendersBothKindsOnTheProcessor) {
  __ZRImage* base = Filled(16, 12, 16, 0.5f);
  Ref<PCStackCtrlr> stack = NewStack(16, 12);
  stack->setBaseImage(base);
  ZRImageRelease(base);
  PCRenderImageMgr manager;
  for (int32_t kind : {1, 2}) {
    ZRCoreStackCreateImageParams params;
    PCRenderImage* render = nullptr;
    // Each kind gets a render object of its own, which the test owns and releases at the end of
    // the round.
    ASSERT_EQ(0, stack->createRenderImage(params, nullptr, render));
    render->setRenderMode(kind);
    __ZRImage* out = nullptr;
    EXPECT_EQ(0, manager.createPixels(render, out)) << kind;
    ASSERT_NE(nullptr, out);
    EXPECT_EQ(16, ZRImageGetBounds(out).width);
    ZRImageRelease(out);
    render->Release();
  }
  __ZRImage* none = nullptr;
  EXPECT_EQ(1005, manager.createPixels(nullptr, none));
  __ZRImage* full = nullptr;
  // The stack can also make its full-size image directly, without the manager; it has the stack's
  // own height of 12.
  ASSERT_EQ(0, stack->createZRImage100(full));
  EXPECT_EQ(12, ZRImageGetBounds(full).height);
  ZRImageRelease(full);
}

// A mask step that keeps pixels, recording how it was asked to make them.
class KeepingMask : public ZRCoreStackMaskBundle {
 public:
  explicit KeepingMask(int32_t code) : mCode(code) {}
  // Stands in for the real pixel making: it notes whether a progress object came, the scale and
  // the kind as one string such as "progress 0.5 1", and returns the code chosen for the case, so
  // failures can be produced at will.
  int32_t cacheImages(__ZRProgress* progress, float scale, int32_t kind) override {
    calls.append(QStringLiteral("%1 %2 %3").arg(progress ? "progress" : "none").arg(scale).arg(kind));
    return mCode;
  }
  QStringList calls;

 private:
  int32_t mCode;
};

TEST_F(edit_commands_apply, TheMaskOperationHasTheGroupMakeItsPixels) {
  // Caching the results changes the kind handed to the mask from 1 to 2. The code 1027 in the last
  // case must come out of run unchanged.
  struct Case {
    bool withProgress;
    bool cache;
    int32_t code;
    QString call;
  } cases[] = {{true, false, 0, QStringLiteral("progress 0.5 1")},
               {false, true, 0, QStringLiteral("none 0.5 2")},
               {true, false, 1027, QStringLiteral("progress 0.5 1")}};
  for (const Case& c : cases) {
    auto* group = new ZRCoreStackMaskGroup();
    auto* mask = new KeepingMask(c.code);
    ASSERT_EQ(0, group->insertNodeAtIndex(mask, -1));
    Ref<PCStackConfigOpMask> op(new PCStackConfigOpMask());
    op->init(nullptr, group);
    // The operation runs after this release, so it has to hold the group itself.
    group->Release();
    op->setScale(0.5f);
    op->setCacheResults(c.cache);
    __ZRProgress* progress = c.withProgress ? ZRProgressCreate() : nullptr;
    op->setProgress(progress);
    EXPECT_EQ(c.code, op->run());
    // Comparing the whole list also proves that the mask was asked exactly once.
    EXPECT_EQ(QStringList{c.call}, mask->calls);
    if (progress) {
      EXPECT_EQ(QStringLiteral("Preparing Mask..."), pcbundle::qstring(ZRProgressGetTitle(progress)));
      ZRProgressRelease(progress);
    }
    // The test keeps its reference until here because it reads the recorded calls after the run.
    mask->Release();
  }
  // Without init there is no group to work on, and run reports 1005.
  Ref<PCStackConfigOpMask> empty(new PCStackConfigOpMask());
  EXPECT_EQ(1005, empty->run());
}

}  // namespace
