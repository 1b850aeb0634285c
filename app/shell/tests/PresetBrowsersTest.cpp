// The left panel's preset and filter browsers: the main window makes them in its start-up
// and puts them in the "PRESETS" and "FILTERS" tabs; they list the settings service's
// categories of their usage and follow presets saved into it; and their thumbnails are
// the editing module's preview drawn with each preset, off the main thread, with renders
// asked for before a newer preview dropped.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"
#include "FreshSettingsTest.h"
#include "EditCommandsTestSupport.h"
#include "EditingModuleFixture.h"
#include "KLMainWindow.h"
#include "KLPresetProcessor.h"
#include "KLSettings.h"
#include "PCStackSettings.h"
#include "PresetBrowserTestSupport.h"

#include <TestKit/FakeNDService.h>
#include <ZRCore/ZRImage.h>
#include <ZRQtNd/ZRNDApplyParams.h>
#include <ZRQtNd/ZRNDPresetCategory.h>
#include <ZRQtNd/ZRNDService.h>
#include <ZRQtBase/ZRQtImageUtils.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelBrowserPreviewParams.h>
#include <ZRWidgets/MavrelFilterBrowser.h>
#include <ZRWidgets/MavrelNDPresetThumbnailController.h>
#include <ZRWidgets/MavrelNDPresetsModel.h>
#include <ZRWidgets/MavrelPresetBrowser.h>
#include <ZRWidgets/MavrelPresetBrowserController.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <functional>
#include <future>

namespace {

using edittest::ArchiveOf;
using edittest::NewStack;
using edittest::ProcessType;
using bundletest::CF;
using bundletest::Ref;
using presettest::SaveCategory;
using presettest::SavePreset;

using apptest::waitUntil;

double meanLuminance(const QImage& source) {
  const QImage image = source.convertToFormat(QImage::Format_RGB32);
  double sum = 0;
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x)
      sum += 0.2126 * qRed(line[x]) + 0.7152 * qGreen(line[x]) + 0.0722 * qBlue(line[x]);
  }
  const int count = image.width() * image.height();
  return count > 0 ? sum / count : -1.0;
}

// The largest difference of one channel between two images of one size; -1 for sizes apart.
int maxDifference(const QImage& a, const QImage& b) {
  if (a.size() != b.size() || a.isNull()) return -1;
  const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
  int most = 0;
  for (int row = 0; row < x.height(); ++row) {
    const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
    const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
    for (int col = 0; col < x.width(); ++col)
      most = std::max({most, std::abs(qRed(p[col]) - qRed(q[col])), std::abs(qGreen(p[col]) - qGreen(q[col])),
                       std::abs(qBlue(p[col]) - qBlue(q[col]))});
  }
  return most;
}

QStringList labels(MavrelCommonObjectModel* model, const ZRExploreKey& container) {
  QList<ZRExploreKey> keys;
  model->getChildren(container, keys);
  QStringList names;
  for (const ZRExploreKey& key : keys) names.append(model->labelForItem(key));
  return names;
}

MavrelNDPresetsModel* ndModel(MavrelPresetBrowser* browser) {
  const QList<MavrelCommonObjectModel*> models = browser ? browser->getModelList() : QList<MavrelCommonObjectModel*>();
  return models.isEmpty() ? nullptr : qobject_cast<MavrelNDPresetsModel*>(models.first());
}

// ---- The main window's browsers ------------------------------------------------------------

class shell_preset_browsers : public apptest::FreshSettingsTest {
 protected:
  static QWidget* tabPage(KLMainWindow& window, const QString& title) {
    auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("LeftTabs"));
    if (!tabs) return nullptr;
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->tabText(i) == title) return tabs->widget(i);
    return nullptr;
  }
};

TEST_F(shell_preset_browsers, TheTabsHoldTheBrowsersTheHostAnswers) {
  KLMainWindow window{apptest::context()};
  ASSERT_EQ(0, window.initialize());
  QWidget* presets = tabPage(window, QStringLiteral("PRESETS"));
  QWidget* filters = tabPage(window, QStringLiteral("FILTERS"));
  ASSERT_NE(nullptr, presets);
  ASSERT_NE(nullptr, filters);
  auto* presetBrowser = presets->findChild<MavrelPresetBrowser*>();
  auto* filterBrowser = filters->findChild<MavrelFilterBrowser*>();
  ASSERT_NE(nullptr, presetBrowser);
  ASSERT_NE(nullptr, filterBrowser);
  EXPECT_EQ(static_cast<IZrPresetBrowser*>(presetBrowser), window.host()->presetBrowser());
  EXPECT_EQ(static_cast<IZrFilterBrowser*>(filterBrowser), window.host()->filterBrowser());
  // The filter browser is no preset browser of the PRESETS tab, and the reverse.
  EXPECT_EQ(nullptr, presets->findChild<MavrelFilterBrowser*>());
  ASSERT_NE(nullptr, ndModel(presetBrowser));
  ASSERT_NE(nullptr, ndModel(filterBrowser));
  EXPECT_EQ(int32_t(kZRNDUsagePreset), ndModel(presetBrowser)->usage());
  EXPECT_EQ(int32_t(kZRNDUsageFilterPreset), ndModel(filterBrowser)->usage());
  EXPECT_NE(nullptr, ndModel(presetBrowser)->thumbnailController());
}

// A category and a preset saved into the running settings service appear in the browser
// of their usage only; a filter's styles are found by the filter's category type.
TEST_F(shell_preset_browsers, SavedPresetsAppearInTheBrowserOfTheirUsage) {
  KLMainWindow window{apptest::context()};
  ASSERT_EQ(0, window.initialize());
  ZRNDService* service = ZRNDService::sharedInstance();
  ASSERT_NE(nullptr, service);
  MavrelNDPresetsModel* looks = ndModel(dynamic_cast<MavrelPresetBrowser*>(window.host()->presetBrowser()));
  MavrelNDPresetsModel* styles = ndModel(dynamic_cast<MavrelFilterBrowser*>(window.host()->filterBrowser()));
  ASSERT_TRUE(looks && styles);

  const QString portraits = SaveCategory(service, kZRNDUsagePreset, QStringLiteral("Portraits"), QStringLiteral("User"));
  const QString tone = SaveCategory(service, kZRNDUsageFilterPreset, QStringLiteral("Tone Styles"),
                                    QStringLiteral("tone_styles"));
  SavePreset(service, tone, kZRNDUsageFilterPreset, QStringLiteral("Punchy"), 0.5f, true);
  const QString soft = SavePreset(service, portraits, kZRNDUsagePreset, QStringLiteral("Soft"), 0.3f, true);

  ASSERT_TRUE(waitUntil([&] {
    return labels(looks, looks->rootKey()).contains(QStringLiteral("Portraits")) &&
           labels(styles, styles->rootKey()).contains(QStringLiteral("Tone Styles"));
  }));
  EXPECT_FALSE(labels(looks, looks->rootKey()).contains(QStringLiteral("Tone Styles")));
  EXPECT_FALSE(labels(styles, styles->rootKey()).contains(QStringLiteral("Portraits")));
  const ZRExploreKey category = looks->categoryKey(QStringLiteral("Portraits"));
  ASSERT_TRUE(category.isValid());
  EXPECT_EQ(QStringList{QStringLiteral("Soft")}, labels(looks, category));
  QList<ZRExploreKey> members;
  ASSERT_EQ(0, looks->getChildren(category, members));
  ASSERT_EQ(1, members.size());
  // A picked preset is named by its uuid: the service finds it so.
  EXPECT_EQ(soft.toStdString(), looks->presetIDForKey(members.first()));
  EXPECT_EQ(QStringLiteral("User:Portraits:Soft"), looks->presetPath(members.first()));

  auto* filters = dynamic_cast<MavrelFilterBrowser*>(window.host()->filterBrowser());
  filters->showCategory(QStringLiteral("tone_styles"));
  EXPECT_EQ(styles->categoryKey(QStringLiteral("Tone Styles")), filters->controller()->pageInfo().containerKey);
  EXPECT_EQ(QStringList{QStringLiteral("Punchy")}, labels(styles, styles->categoryKey(QStringLiteral("tone_styles"))));
}

// ---- Thumbnails drawn on the editing module's preview ----------------------------------------

// The editing module on the fake host, with a real preset browser whose model and
// thumbnail controller read a stand-in settings service that renders through the
// application's preset processor.
class editing_thumbnails_drawn : public edittest::EditingModuleFixture {
 protected:
  void SetUp() override {
    edittest::EditingModuleFixture::SetUp();
    mService = new FakeNDService();
    mService->installPresetProcessor(new KLPresetProcessor());
    const QString category = SaveCategory(mService, kZRNDUsagePreset, QStringLiteral("Looks"), QStringLiteral("User"));
    mBrighter = SavePreset(mService, category, kZRNDUsagePreset, QStringLiteral("Brighter"), 1.0f, false);
    mSame = SavePreset(mService, category, kZRNDUsagePreset, QStringLiteral("Same"), 0.0f, false);
    presettest::MakePresetsBrowser(mService, kZRNDUsagePreset, mBrowser, mThumbnails, mModel);
    if (HasFatalFailure()) return;
    QObject::connect(mThumbnails, &MavrelPresetThumbnailController::thumbnailReady,
                     [this](const ZRExploreKey& key) { mReady.append(key); });
    QList<ZRExploreKey> members;
    ASSERT_EQ(0, mModel->getChildren(mModel->categoryKey(QStringLiteral("Looks")), members));
    ASSERT_EQ(2, members.size());
    mBrighterKey = members.at(0);  // by name
    mSameKey = members.at(1);
    mHost.presetBrowserObject = mBrowser.get();
  }
  void TearDown() override {
    edittest::EditingModuleFixture::TearDown();
    mHost.presetBrowserObject = nullptr;
    mBrowser.reset();
    mService->Release();
  }
  void activateDevelop() {
    HBXRunInfo& run = newRun();
    run.fullProduct = true;
    run.presetCacheReset = true;
    ASSERT_EQ(0, activate(run, ZRQtStringUtils::createQStringFromCFStringRef(kZRHBXPluginIDDevelop)));
  }
  // The cell picture of the preset once it is drawn.
  QImage drawn(const ZRExploreKey& key) {
    const QSize cell(400, 400);
    mModel->imageForItem(key, cell, false);
    EXPECT_TRUE(waitUntil([&] { return mReady.contains(key); })) << key.show().toStdString();
    return mModel->imageForItem(key, cell, false);
  }
  // What the processor renders of the preset on the browsers' preview, as a thumbnail asks.
  QImage rendered(const QString& presetUUID) {
    MavrelBrowserPreviewParams* params = mThumbnails->previewParams();
    Ref<ZRNDPresetWrapper> preset;
    ZRNDPresetWrapper* copy = nullptr;
    EXPECT_EQ(0, mService->getPresetCopy(presetUUID, copy));
    preset.reset(copy);
    Ref<ZRNDApplyParams> request(new ZRNDApplyParams());
    request->setPreset(preset.get());
    request->setRawData(params->rawData());
    request->setMapPixels(params->mapPixels());
    request->setChromaPixels(params->chromaPixels());
    if (!params->rawData()) request->setSourceImage(params->mapPixels());
    request->setColorProfile(params->colorProfile());
    request->setImageRect(params->rectAt100());
    request->setDepth(8);
    __ZRImage* image = nullptr;
    EXPECT_EQ(0, mService->applySync(request.get(), image));
    const QImage result = ZRQtImageUtils::createQImageFromZRImage(image);
    if (image) ZRImageRelease(image);
    return result;
  }

  FakeNDService* mService = nullptr;
  std::unique_ptr<MavrelPresetBrowser> mBrowser;
  MavrelNDPresetThumbnailController* mThumbnails = nullptr;  // the browser's child
  MavrelNDPresetsModel* mModel = nullptr;                    // the browser's
  QString mBrighter, mSame;
  ZRExploreKey mBrighterKey, mSameKey;
  QList<ZRExploreKey> mReady;
};

TEST_F(editing_thumbnails_drawn, APresetsThumbnailIsThePhotoWithThatPreset) {
  // Without the module's preview there is nothing to draw on.
  EXPECT_TRUE(mModel->imageForItem(mBrighterKey, QSize(100, 100), false).isNull());
  EXPECT_EQ(0, mThumbnails->pendingRenders());
  activateDevelop();
  ASSERT_NE(nullptr, mThumbnails->previewParams());
  const QImage brighter = drawn(mBrighterKey);
  const QImage same = drawn(mSameKey);
  ASSERT_FALSE(brighter.isNull());
  ASSERT_FALSE(same.isNull());
  // The processor's own render of the preset on the same preview, fitted into the cell.
  const QImage expected = rendered(mBrighter);
  ASSERT_FALSE(expected.isNull());
  const QImage fitted = expected.scaled(brighter.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
  EXPECT_LE(maxDifference(brighter, fitted), 2);
  // The preview is 1000 x 800 fitted into the box: the thumbnail keeps its shape.
  EXPECT_NEAR(1.25, double(brighter.width()) / brighter.height(), 0.02);
  EXPECT_GT(meanLuminance(brighter), meanLuminance(same) + 20) << "one stop up draws brighter";
  // Until the next preview arrives the browser draws on none (another photo may come).
  mBrowser->resetPreview();
  EXPECT_EQ(nullptr, mThumbnails->previewParams());
  EXPECT_TRUE(mModel->imageForItem(mBrighterKey, QSize(400, 400), false).isNull());
}

// New photo settings redraw only the thumbnails the module's predicate names; the others,
// and the old drawing while its successor is made, stay shown.
TEST_F(editing_thumbnails_drawn, NewSettingsRedrawWhatThePredicateNames) {
  activateDevelop();
  const QImage before = drawn(mBrighterKey);
  drawn(mSameKey);
  mReady.clear();
  Ref<ZRNDPresetWrapper> settings(new ZRNDPresetWrapper());
  QStringList asked;
  mThumbnails->setPhotoSettings(settings.get(), [&](ZRNDPresetWrapper* preset, ZRNDPresetWrapper*) {
    asked.append(preset ? preset->uuid() : QString());
    return preset && preset->uuid() == mBrighter;
  });
  EXPECT_EQ(2, asked.size()) << "both drawn presets are asked about";
  const QImage meanwhile = mModel->imageForItem(mBrighterKey, QSize(400, 400), false);
  EXPECT_EQ(before, meanwhile) << "the old drawing stays while the new one is made";
  mModel->imageForItem(mSameKey, QSize(400, 400), false);
  EXPECT_EQ(1, mThumbnails->pendingRenders());
  ASSERT_TRUE(waitUntil([&] { return mReady.contains(mBrighterKey); }));
  EXPECT_FALSE(mReady.contains(mSameKey));
  // The settings it was redrawn with are what the predicate is given next time.
  ZRNDPresetWrapper* previous = nullptr;
  mThumbnails->setPhotoSettings(settings.get(), [&](ZRNDPresetWrapper* preset, ZRNDPresetWrapper* old) {
    if (preset && preset->uuid() == mBrighter) previous = old;
    return false;
  });
  EXPECT_EQ(settings.get(), previous);
  mThumbnails->invalidate();
  EXPECT_TRUE(mModel->imageForItem(mSameKey, QSize(400, 400), false).isNull()) << "invalidate forgets every drawing";
}

// A preset updated in the service (same preset, new settings) is drawn again with them.
TEST_F(editing_thumbnails_drawn, AnUpdatedPresetIsDrawnWithItsNewSettings) {
  activateDevelop();
  const double before = meanLuminance(drawn(mSameKey));
  mReady.clear();
  ZRNDPresetWrapper* copy = nullptr;
  ASSERT_EQ(0, mService->getPresetCopy(mSame, copy));
  Ref<ZRNDPresetWrapper> updated(copy);
  CF<CFDataRef> archive(presettest::ExposureArchive(1.5f));
  updated->setData(archive.get());
  int lists = 0;
  QObject::connect(mModel, &MavrelNDPresetsModel::listChanged, [&] { ++lists; });
  ASSERT_EQ(0, mService->savePreset(updated.get(), true));
  ASSERT_TRUE(waitUntil([&] { return lists > 0; }));
  QList<ZRExploreKey> members;
  ASSERT_EQ(0, mModel->getChildren(mModel->categoryKey(QStringLiteral("Looks")), members));
  EXPECT_TRUE(members.contains(mSameKey)) << "the preset keeps its place";
  const QImage after = drawn(mSameKey);
  EXPECT_GT(meanLuminance(after), before + 20);
}

// A stand-in service whose first render waits until the test lets it go.
class GatedNDService : public FakeNDService {
 public:
  using FakeNDService::applySync;
  int32_t applySync(ZRNDApplyParams* params, __ZRImage*& result) override {
    if (mFirst.exchange(false)) mGate.wait();
    const int32_t code = FakeNDService::applySync(params, result);
    ++mDone;
    return code;
  }
  std::shared_future<void> mGate;
  std::atomic<bool> mFirst{true};
  std::atomic<int> mDone{0};
};

// A flat grey preview of 40 x 30 as the module would hand it.
Ref<MavrelBrowserPreviewParams> greyPreview(float level) {
  __ZRImage* image = nullptr;
  EXPECT_EQ(0, ZRImageCreateWithParams2(ZRRect{0, 0, 40, 30}, 8, 3, kZRColorSpaceRGB, 0, kZRImageDataSourceTiled,
                                        &image));
  const float grey[3] = {level, level, level};
  EXPECT_EQ(0, ZRImageFillColor(image, grey, 0, 2));
  Ref<MavrelBrowserPreviewParams> params(new MavrelBrowserPreviewParams());
  params->setMapPixels(image);
  params->setRectAt100(ZRRect{0, 0, 40, 30});
  params->setReady(true);
  ZRImageRelease(image);
  return params;
}

TEST(editing_thumbnails_renders, ARenderAskedForBeforeNewParamsIsDropped) {
  apptest::App();
  ASSERT_EQ(0, edittest::RegisterStackModelOnce());
  std::promise<void> open;
  auto* service = new GatedNDService();
  service->mGate = open.get_future().share();
  service->installPresetProcessor(new KLPresetProcessor());
  const QString category = SaveCategory(service, kZRNDUsagePreset, QStringLiteral("Looks"), QStringLiteral("User"));
  const QString same = SavePreset(service, category, kZRNDUsagePreset, QStringLiteral("Same"), 0.0f, false);
  {
    MavrelNDPresetThumbnailController thumbnails(service);
    QList<QImage> delivered;
    const ZRExploreKey key(QStringLiteral("cell"));
    QObject::connect(&thumbnails, &MavrelPresetThumbnailController::thumbnailReady,
                     [&](const ZRExploreKey& ready) { delivered.append(thumbnails.thumbnail(ready, same, QSize())); });
    Ref<MavrelBrowserPreviewParams> dark = greyPreview(0.1f), light = greyPreview(0.9f);
    thumbnails.setPreviewParams(dark.get(), true);
    EXPECT_TRUE(thumbnails.thumbnail(key, same, QSize(40, 30)).isNull());
    EXPECT_EQ(1, thumbnails.pendingRenders());
    // The photo changes while the dark render waits.
    thumbnails.setPreviewParams(light.get(), false);
    EXPECT_EQ(0, thumbnails.pendingRenders());
    open.set_value();
    ASSERT_TRUE(waitUntil([&] { return service->mDone.load() == 1; }));
    QCoreApplication::processEvents();
    thumbnails.thumbnail(key, same, QSize(40, 30));  // asks again, on the light preview
    ASSERT_TRUE(waitUntil([&] { return !delivered.isEmpty(); }));
    QCoreApplication::processEvents();
    ASSERT_EQ(1, delivered.size()) << "the dark render never reached the browser";
    EXPECT_GT(meanLuminance(delivered.first()), 150);
  }
  service->Release();
}

// A photo handed with a base picture and its own settings (a turned photo of the browser)
// is drawn from that picture, under its settings, then the preset.
TEST(editing_thumbnails_renders, APhotosBasePictureIsDrawnUnderItsOwnSettings) {
  apptest::App();
  ASSERT_EQ(0, edittest::RegisterStackModelOnce());
  auto* service = new FakeNDService();
  service->installPresetProcessor(new KLPresetProcessor());
  const QString category = SaveCategory(service, kZRNDUsagePreset, QStringLiteral("Looks"), QStringLiteral("User"));
  // A preset of the effects alone (a blur, which leaves a flat picture as it is): a preset
  // replaces the groups it holds, so the photo's develop settings stay under this one.
  QString same;
  {
    Ref<PCStackCtrlr> soft = NewStack(1000, 800);
    edittest::AddBundle(soft.get(), PCModel::kGroupEffects, PCModel::kBundleBlur);
    Ref<PCStackSettings> effectsOnly(new PCStackSettings());
    effectsOnly->effects = true;
    CFDataRef data = nullptr;
    ASSERT_EQ(0, soft->createArchive(effectsOnly.get(), data));
    Ref<ZRNDPresetWrapper> preset(new ZRNDPresetWrapper());
    preset->setName(QStringLiteral("Soft"));
    preset->setUsage(kZRNDUsagePreset);
    preset->setVisibleToUser(true);
    preset->setPluginID({ProcessType()});
    preset->setData(data);
    CFRelease(data);
    preset->addCategoryMembership(category);
    ASSERT_EQ(0, service->savePreset(preset.get(), false));
    same = preset->uuid();
  }
  Ref<PCStackCtrlr> stack = NewStack(40, 30);
  stack->colorToneBundle()->setExposure(-1.5f);
  CFDataRef archive = ArchiveOf(stack.get());
  Ref<ZRNDPresetWrapper> darker(new ZRNDPresetWrapper());
  darker->setData(archive);
  darker->setUsage(kZRNDUsagePhotoSettings);
  darker->setPluginID({ProcessType()});
  CFRelease(archive);
  auto draw = [&](ZRNDPresetWrapper* settings) {
    MavrelNDPresetThumbnailController thumbnails(service);
    QImage got;
    const ZRExploreKey key(QStringLiteral("cell"));
    QObject::connect(&thumbnails, &MavrelPresetThumbnailController::thumbnailReady,
                     [&](const ZRExploreKey& ready) { got = thumbnails.thumbnail(ready, same, QSize()); });
    Ref<MavrelBrowserPreviewParams> grey = greyPreview(0.5f);
    Ref<MavrelBrowserPreviewParams> photo(new MavrelBrowserPreviewParams());
    photo->setBaseImage(grey->mapPixels());
    photo->setRectAt100(ZRRect{0, 0, 40, 30});
    photo->setPhotoSettings(settings);
    thumbnails.setPreviewParams(photo.get(), true);
    thumbnails.thumbnail(key, same, QSize(40, 30));
    EXPECT_TRUE(waitUntil([&] { return !got.isNull(); }));
    return got;
  };
  const QImage plain = draw(nullptr);
  const QImage dark = draw(darker.get());
  ASSERT_FALSE(plain.isNull());
  ASSERT_FALSE(dark.isNull());
  EXPECT_GT(meanLuminance(plain), meanLuminance(dark) + 20) << "the photo's own settings go first";
  service->Release();
}

// A preset that cannot be drawn (the service has no processor) shows nothing and is not
// asked for again at every look, until the photo changes.
TEST(editing_thumbnails_renders, AFailedRenderWaitsForAChange) {
  apptest::App();
  ASSERT_EQ(0, edittest::RegisterStackModelOnce());
  auto* service = new FakeNDService();
  const QString category = SaveCategory(service, kZRNDUsagePreset, QStringLiteral("Looks"), QStringLiteral("User"));
  const QString same = SavePreset(service, category, kZRNDUsagePreset, QStringLiteral("Same"), 0.0f, false);
  {
    MavrelNDPresetThumbnailController thumbnails(service);
    int ready = 0;
    QObject::connect(&thumbnails, &MavrelPresetThumbnailController::thumbnailReady, [&] { ++ready; });
    const ZRExploreKey key(QStringLiteral("cell"));
    Ref<MavrelBrowserPreviewParams> grey = greyPreview(0.5f);
    thumbnails.setPreviewParams(grey.get(), true);
    EXPECT_TRUE(thumbnails.thumbnail(key, same, QSize(40, 30)).isNull());
    ASSERT_TRUE(waitUntil([&] { return thumbnails.pendingRenders() == 0; }));
    EXPECT_TRUE(thumbnails.thumbnail(key, same, QSize(40, 30)).isNull());
    EXPECT_EQ(0, thumbnails.pendingRenders()) << "not asked again";
    EXPECT_EQ(0, ready);
    // With a processor and a new preview it is drawn.
    service->installPresetProcessor(new KLPresetProcessor());
    thumbnails.setPreviewParams(grey.get(), false);
    thumbnails.thumbnail(key, same, QSize(40, 30));
    EXPECT_EQ(1, thumbnails.pendingRenders());
    ASSERT_TRUE(waitUntil([&] { return ready == 1; }));
    EXPECT_FALSE(thumbnails.thumbnail(key, same, QSize(40, 30)).isNull());
    // A preset the service no longer holds is not drawn either.
    thumbnails.thumbnail(ZRExploreKey(QStringLiteral("gone")), QStringLiteral("no-such-uuid"), QSize(40, 30));
    ASSERT_TRUE(waitUntil([&] { return thumbnails.pendingRenders() == 0; }));
    EXPECT_EQ(1, ready);
    EXPECT_TRUE(thumbnails.thumbnail(ZRExploreKey(QStringLiteral("gone")), QStringLiteral("no-such-uuid"), QSize()).isNull());
  }
  service->Release();
}

}  // namespace
