// The preset browser while browsing: the browse module hands it the grid's most selected
// photo by path with the photo's settings record, and the thumbnail controller draws every
// preset on a small picture of that photo from the preview service, the photo's settings
// applied first. Another photo (or none) drops what was asked for the previous one.
#include "BrowsePhotosFixture.h"
#include "EditCommandsTestSupport.h"
#include "EditingTestSupport.h"
#include "KLPresetProcessor.h"
#include "PCStackSettings.h"
#include "PresetBrowserTestSupport.h"

#include <TestKit/FakeNDService.h>
#include <ZRQtNd/ZRNDApplyParams.h>
#include <ZRQtNd/ZRNDPresetCategory.h>
#include <ZRQtNd/ZRNDService.h>
#include <ZRQtPreview/ZRPreviewSvc.h>
#include <ZRTestSupport.h>
#include <ZRCore/ZRImage.h>
#include <ZRWidgets/MavrelBrowserPreviewParams.h>
#include <ZRWidgets/MavrelNDPresetThumbnailController.h>
#include <ZRWidgets/MavrelNDPresetsModel.h>
#include <ZRWidgets/MavrelPresetBrowser.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>

#include <atomic>
#include <future>
#include <thread>

namespace {

using bundletest::CF;
using bundletest::Ref;
using edittest::ArchiveOf;
using edittest::NewStack;
using edittest::ProcessType;

bool waitUntil(const std::function<bool()>& condition, int milliseconds = 30000) {
  QDeadlineTimer deadline(milliseconds);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

struct Mean {
  double red = -1, green = -1, blue = -1;
  double luminance() const { return 0.2126 * red + 0.7152 * green + 0.0722 * blue; }
};

Mean meanOf(const QImage& source) {
  const QImage image = source.convertToFormat(QImage::Format_RGB32);
  Mean mean;
  double r = 0, g = 0, b = 0;
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      r += qRed(line[x]);
      g += qGreen(line[x]);
      b += qBlue(line[x]);
    }
  }
  const double count = double(image.width()) * image.height();
  if (count <= 0) return mean;
  mean.red = r / count;
  mean.green = g / count;
  mean.blue = b / count;
  return mean;
}

// The archive of a stack whose exposure is moved by `exposure`.
// A stand-in settings service whose renders wait while the gate is closed.
class GatedNDService : public FakeNDService {
 public:
  using FakeNDService::applySync;
  int32_t applySync(ZRNDApplyParams* params, __ZRImage*& result) override {
    if (mClosed.load()) mGate.wait();
    ++mStarted;
    return FakeNDService::applySync(params, result);
  }
  std::shared_future<void> mGate;
  std::atomic<bool> mClosed{false};
  std::atomic<int> mStarted{0};
};

// The browse module over a folder of photos, with a real preset browser whose model and
// thumbnail controller read a stand-in settings service (the shared one, which the browse
// module reads the photos' settings from) rendering through the preset processor, and
// the real preview service making the photos' pictures.
class browse_preset_thumbnails : public apptest::BrowsePhotos {
 protected:
  void SetUp() override {
    apptest::BrowsePhotos::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(0, edittest::RegisterStackModelOnce());
    ASSERT_EQ(0, ZRPreviewSvc::startService());
    mService = new GatedNDService();
    mService->installPresetProcessor(new KLPresetProcessor());
    mPreviousService = ZRNDService::sharedInstanceAddRef();
    ZRNDService::setSharedInstance(mService);
    const QString category = saveCategory(QStringLiteral("Looks"));
    mBrighter = savePreset(category, QStringLiteral("Brighter"), 1.0f);
    mSame = savePreset(category, QStringLiteral("Same"), 0.0f);
    mSoft = saveSoftPreset(category);
    presettest::MakePresetsBrowser(mService, kZRNDUsagePreset, mBrowser, mThumbnails, mModel);
    if (HasFatalFailure()) return;
    QObject::connect(mThumbnails, &MavrelPresetThumbnailController::thumbnailReady, [this](const ZRExploreKey& key) {
      mDelivered.append({key, mThumbnails->thumbnail(key, presetOf(key), QSize())});
    });
    QList<ZRExploreKey> members;
    ASSERT_EQ(0, mModel->getChildren(mModel->categoryKey(QStringLiteral("Looks")), members));
    ASSERT_EQ(3, members.size());
    mBrighterKey = members.at(0);  // by name
    mSameKey = members.at(1);
    mSoftKey = members.at(2);
    mHost.presetBrowserObject = mBrowser.get();
  }
  void TearDown() override {
    mHost.presetBrowserObject = nullptr;
    if (mService) {
      mService->mClosed = false;
      if (mOpen) mOpen->set_value();
    }
    apptest::BrowsePhotos::TearDown();
    mBrowser.reset();
    ZRPreviewSvc::shutdownService();
    ZRNDService::setSharedInstance(mPreviousService);
    if (mPreviousService) mPreviousService->Release();
    if (mService) mService->Release();
  }

  QString saveCategory(const QString& name) {
    return presettest::SaveCategory(mService, kZRNDUsagePreset, name, QStringLiteral("User"));
  }
  QString savePreset(const QString& category, const QString& name, float exposure) {
    return presettest::SavePreset(mService, category, kZRNDUsagePreset, name, exposure, false);
  }
  // A preset of the effects alone: a blur, which leaves a flat photo as it is. A preset
  // replaces the groups it holds, so the photo's develop settings stay under this one.
  QString saveSoftPreset(const QString& category) {
    Ref<PCStackCtrlr> stack = NewStack(1000, 800);
    edittest::AddBundle(stack.get(), PCModel::kGroupEffects, PCModel::kBundleBlur);
    Ref<PCStackSettings> effectsOnly(new PCStackSettings());
    effectsOnly->effects = true;
    CFDataRef data = nullptr;
    EXPECT_EQ(0, stack->createArchive(effectsOnly.get(), data));
    CF<CFDataRef> archive(data);
    return presettest::SavePreset(mService, category, kZRNDUsagePreset, QStringLiteral("Soft"), archive.get(), false);
  }
  // The photo's own develop settings: its exposure moved by `exposure`.
  void giveSettings(const QString& name, float exposure) {
    ZRExploreBaseItem* item = nullptr;
    ASSERT_EQ(0, service()->readCopy(keyOf(name), 0, item));
    ASSERT_NE(nullptr, item);
    const QString guid = item->guid();
    item->Release();
    CF<CFDataRef> archive(presettest::ExposureArchive(exposure));
    Ref<ZRNDPresetWrapper> record(new ZRNDPresetWrapper());
    record->setPluginID({ProcessType()});
    record->setData(archive.get());
    ASSERT_EQ(0, mService->setSettingForPhoto(guid, ProcessType(), record.get(), false, QString()));
  }
  QString presetOf(const ZRExploreKey& key) const {
    return key == mBrighterKey ? mBrighter : key == mSameKey ? mSame : mSoft;
  }
  // Shows the photo in the browser as the browse module does after a selection.
  void show(const QString& name) {
    select({name});
    mController->updatePresetBrowserThumb(true);
  }
  // The cell picture of the preset once it is drawn on the photo shown.
  QImage drawn(const ZRExploreKey& key) {
    mDelivered.clear();
    const QSize cell(200, 200);
    mModel->imageForItem(key, cell, false);
    EXPECT_TRUE(waitUntil([&] {
      for (const auto& delivered : mDelivered)
        if (delivered.first == key) return true;
      return false;
    })) << key.show().toStdString();
    return mModel->imageForItem(key, cell, false);
  }
  void closeGate() {
    mOpen = std::make_unique<std::promise<void>>();
    mService->mGate = mOpen->get_future().share();
    mService->mClosed = true;
  }
  void openGate() {
    mService->mClosed = false;
    mOpen->set_value();
    mOpen.reset();
  }

  GatedNDService* mService = nullptr;
  ZRNDService* mPreviousService = nullptr;  // the shared one before the test, put back after it
  std::unique_ptr<std::promise<void>> mOpen;
  std::unique_ptr<MavrelPresetBrowser> mBrowser;
  MavrelNDPresetThumbnailController* mThumbnails = nullptr;  // the browser's child
  MavrelNDPresetsModel* mModel = nullptr;                    // the browser's
  QString mBrighter, mSame, mSoft;
  ZRExploreKey mBrighterKey, mSameKey, mSoftKey;
  QList<QPair<ZRExploreKey, QImage>> mDelivered;
};

// A grey photo drawn with its presets: one stop up is brighter than the photo as it is, and
// the photo's own darkening settings go under the preset.
TEST_F(browse_preset_thumbnails, ThePresetsAreDrawnOnTheSelectedPhotoOverItsOwnSettings) {
  const QRgb grey = qRgb(110, 110, 110);
  ASSERT_TRUE(apptest::writeBytes(pathOf(QStringLiteral("plain.jpg")), apptest::jpegOf(grey, 80, 60)));
  ASSERT_TRUE(apptest::writeBytes(pathOf(QStringLiteral("dark.jpg")), apptest::jpegOf(grey, 80, 60)));
  open({QStringLiteral("plain.jpg"), QStringLiteral("dark.jpg")});
  giveSettings(QStringLiteral("dark.jpg"), -1.5f);

  show(QStringLiteral("plain.jpg"));
  EXPECT_EQ(pathOf(QStringLiteral("plain.jpg")), mThumbnails->previewPath().text());
  const QImage same = drawn(mSameKey);
  const QImage brighter = drawn(mBrighterKey);
  ASSERT_FALSE(same.isNull());
  ASSERT_FALSE(brighter.isNull());
  EXPECT_NEAR(110, meanOf(same).luminance(), 12) << "a preset that changes nothing draws the photo";
  EXPECT_NEAR(80.0 / 60.0, double(brighter.width()) / brighter.height(), 0.05) << "the photo's shape";
  EXPECT_GT(meanOf(brighter).luminance(), meanOf(same).luminance() + 20);

  const QImage soft = drawn(mSoftKey);
  ASSERT_FALSE(soft.isNull());
  EXPECT_NEAR(meanOf(same).luminance(), meanOf(soft).luminance(), 8);

  // The photo's own settings go first: one stop and a half down shows under the effects
  // preset; the exposure preset sets the exposure over them.
  show(QStringLiteral("dark.jpg"));
  const QImage darkSoft = drawn(mSoftKey);
  ASSERT_FALSE(darkSoft.isNull());
  EXPECT_LT(meanOf(darkSoft).luminance(), meanOf(soft).luminance() - 30) << "the photo's settings are drawn";
  const QImage darkBrighter = drawn(mBrighterKey);
  EXPECT_NEAR(meanOf(brighter).luminance(), meanOf(darkBrighter).luminance(), 8);

  // No photo selected: nothing is drawn on.
  select({});
  mController->updatePresetBrowserThumb(true);
  EXPECT_TRUE(mThumbnails->previewPath().isEmpty());
  EXPECT_TRUE(mModel->imageForItem(mBrighterKey, QSize(200, 200), false).isNull());
  EXPECT_EQ(0, mThumbnails->pendingRenders());
}

// Another photo selected while the first one's picture or a render of it is under way: the
// first photo's drawings never reach the browser.
TEST_F(browse_preset_thumbnails, ASelectionChangeDropsThePreviousPhotosDrawings) {
  ASSERT_TRUE(apptest::writeBytes(pathOf(QStringLiteral("red.jpg")), apptest::jpegOf(qRgb(210, 30, 30), 80, 60)));
  ASSERT_TRUE(apptest::writeBytes(pathOf(QStringLiteral("blue.jpg")), apptest::jpegOf(qRgb(30, 30, 210), 80, 60)));
  ASSERT_TRUE(apptest::writeBytes(pathOf(QStringLiteral("green.jpg")), apptest::jpegOf(qRgb(30, 210, 30), 80, 60)));
  open({QStringLiteral("red.jpg"), QStringLiteral("blue.jpg"), QStringLiteral("green.jpg")});

  // A render of the red photo waits while the blue one is selected.
  closeGate();
  show(QStringLiteral("red.jpg"));
  mModel->imageForItem(mSameKey, QSize(200, 200), false);
  ASSERT_TRUE(waitUntil([&] { return mThumbnails->pendingRenders() == 1; }));
  show(QStringLiteral("blue.jpg"));
  EXPECT_EQ(0, mThumbnails->pendingRenders());
  openGate();
  const QImage blue = drawn(mSameKey);
  ASSERT_FALSE(blue.isNull());
  ASSERT_EQ(1, mDelivered.size()) << "only the blue photo's drawing was delivered";
  const Mean blueMean = meanOf(mDelivered.first().second);
  EXPECT_GT(blueMean.blue, blueMean.red + 50);

  // The green photo's picture is made and on its way to the controller's thread (too late
  // to cancel) when the red one is selected.
  show(QStringLiteral("green.jpg"));
  mModel->imageForItem(mSameKey, QSize(200, 200), false);
  QDeadlineTimer deadline(30000);
  while (ZRPreviewSvc::sharedInstance()->isServiceBusy() && !deadline.hasExpired()) std::this_thread::yield();
  ASSERT_TRUE(mThumbnails->pictureUnderWay());
  show(QStringLiteral("red.jpg"));
  const QImage red = drawn(mSameKey);
  ASSERT_FALSE(red.isNull());
  const Mean redMean = meanOf(red);
  EXPECT_GT(redMean.red, redMean.green + 50) << "the green photo's picture was dropped";
  for (const auto& delivered : mDelivered) {
    const Mean mean = meanOf(delivered.second);
    EXPECT_LT(mean.green, mean.red) << "nothing of the green photo was delivered";
  }
}

// A photo the preview service cannot read draws nothing, says so once, and leaves the
// cells asked for without renders.
TEST_F(browse_preset_thumbnails, AnUnreadablePhotoDrawsNothingAndLogsOnce) {
  ASSERT_TRUE(apptest::writeBytes(pathOf(QStringLiteral("broken.jpg")), QByteArray("not a picture at all")));
  open({QStringLiteral("broken.jpg")});
  zrtest::LogCapture log;
  show(QStringLiteral("broken.jpg"));
  ASSERT_EQ(pathOf(QStringLiteral("broken.jpg")), mThumbnails->previewPath().text());
  mModel->imageForItem(mSameKey, QSize(200, 200), false);
  mModel->imageForItem(mBrighterKey, QSize(200, 200), false);
  ASSERT_TRUE(waitUntil([&] { return log.count("could not be read for the presets") > 0; })) << log.all();
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(1, log.count("MavrelNDPresetThumbnailController")) << log.all();
  EXPECT_FALSE(mThumbnails->hasPhotoPicture());
  EXPECT_TRUE(mModel->imageForItem(mSameKey, QSize(200, 200), false).isNull());
  EXPECT_EQ(0, mThumbnails->pendingRenders());
  EXPECT_EQ(0, mService->mStarted.load()) << "no preset was rendered";
  EXPECT_TRUE(mDelivered.isEmpty());
}

// A photo the catalogue turns (orientation 6: a quarter turn) is drawn turned once the
// browse module passes the catalogue's orientation on to the preset browser.
TEST_F(browse_preset_thumbnails, ATurnedPhotoIsDrawnTurned) {
  ASSERT_TRUE(apptest::writeBytes(pathOf(QStringLiteral("wide.jpg")), apptest::jpegOf(qRgb(120, 120, 120), 80, 60)));
  open({QStringLiteral("wide.jpg")});
  show(QStringLiteral("wide.jpg"));
  const QImage upright = drawn(mSameKey);
  ASSERT_FALSE(upright.isNull());
  EXPECT_GT(upright.width(), upright.height());

  store(QStringLiteral("wide.jpg"), [](ZRExploreMetadataProperties& properties) { properties.setOrientation(6); });
  EXPECT_EQ(0, mController->updatePresetBrowserOrientation());
  EXPECT_EQ(6, mBrowser->previewOrientation());
  EXPECT_EQ(6, mThumbnails->previewOrientation());
  mDelivered.clear();
  ASSERT_TRUE(waitUntil([&] { return !mDelivered.isEmpty(); }));
  const QImage turned = mModel->imageForItem(mSameKey, QSize(200, 200), false);
  EXPECT_LT(turned.width(), turned.height()) << turned.width() << " x " << turned.height();

  // Selected again (as after any change), the photo is still drawn turned: the catalogue's
  // orientation is what its picture is asked for in.
  show(QStringLiteral("wide.jpg"));
  const QImage again = drawn(mSameKey);
  EXPECT_LT(again.width(), again.height());
}

// While the editing module's prepared photo is there, a path does not replace it; an empty
// path forgets both.
TEST_F(browse_preset_thumbnails, PreparedParametersWinOverAPathAndAnEmptyPathClearsBoth) {
  ASSERT_TRUE(apptest::writeBytes(pathOf(QStringLiteral("photo.jpg")), apptest::jpegOf(qRgb(30, 30, 210), 80, 60)));
  open({QStringLiteral("photo.jpg")});
  __ZRImage* image = nullptr;
  ASSERT_EQ(0, ZRImageCreateWithParams2(ZRRect{0, 0, 40, 30}, 8, 3, kZRColorSpaceRGB, 0, kZRImageDataSourceTiled,
                                        &image));
  const float grey[3] = {0.5f, 0.5f, 0.5f};
  ASSERT_EQ(0, ZRImageFillColor(image, grey, 0, 2));
  Ref<MavrelBrowserPreviewParams> params(new MavrelBrowserPreviewParams());
  params->setMapPixels(image);
  params->setRectAt100(ZRRect{0, 0, 40, 30});
  ZRImageRelease(image);
  mBrowser->setPreviewParams(params.get(), true, true);

  show(QStringLiteral("photo.jpg"));
  EXPECT_EQ(params.get(), mThumbnails->previewParams());
  EXPECT_TRUE(mThumbnails->previewPath().isEmpty());
  const QImage prepared = drawn(mSameKey);
  ASSERT_FALSE(prepared.isNull());
  const Mean mean = meanOf(prepared);
  EXPECT_NEAR(mean.red, mean.blue, 10) << "drawn on the grey prepared photo, not the blue one";
  EXPECT_NEAR(40.0 / 30.0, double(prepared.width()) / prepared.height(), 0.05);

  mBrowser->setPreviewPhoto(ZRQtPath(), nullptr, true, true);
  EXPECT_EQ(nullptr, mThumbnails->previewParams());
  EXPECT_TRUE(mModel->imageForItem(mSameKey, QSize(200, 200), false).isNull());
  EXPECT_EQ(0, mThumbnails->pendingRenders());
}

}  // namespace
