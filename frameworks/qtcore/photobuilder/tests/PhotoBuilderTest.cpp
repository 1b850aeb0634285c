// The photo builder: the reader choice and its fall-backs on a synthetic camera raw file;
// settings rendered through a settings bridge; requests made from what the catalogue
// knows; and nothing written to disk on the way.
#include "../../preview/tests/PreviewTestSupport.h"

#include "LumexTestDng.h"

#include <ZRQtExplore/ZRExploreMetadataLocker.h>
#include <ZRQtPreview/ZRQtPhotoBuilder.h>

#include <TestKit/FakeCatalogue.h>

#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRProduct.h>
#include <ZRDocument/ZRImageFormat.h>

#include <QDateTime>
#include <QDirIterator>


namespace previewtest {
namespace {

// The raw engine's camera files: it knows the camera "Zeta Lab 1" only.
void nameCameraFiles(const QString& folder) {
  static const int32_t profiles = ZRColorProfileInitialize(ZRProductGetProduct(kZRProductKestinPhotoTessary));
  ASSERT_EQ(0, profiles);
  const std::string cameras = (folder + QStringLiteral("/cameras.xml")).toStdString();
  const std::string spec = (folder + QStringLiteral("/camera_spec.jsn")).toStdString();
  ASSERT_TRUE(lumextest::WriteCameraFiles(folder.toStdString(), "Zeta Lab 1",
                                          "{\"make\": \"Zeta\", \"model\": \"Lab 1\", \"sensorWidth\": 640, "
                                          "\"sensorHeight\": 480, \"scale\": 1.6}"));
  CFURLRef camerasUrl = ZRQtPath(QString::fromStdString(cameras)).makeCFUrl();
  CFURLRef specUrl = ZRQtPath(QString::fromStdString(spec)).makeCFUrl();
  ZRImageFormatSetRawConfigFiles(camerasUrl, specUrl);
  CFRelease(camerasUrl);
  CFRelease(specUrl);
}

// A builder as the application derives it: the disk cache of every photo is one set of
// parameters.
class CachingBuilder : public ZRQtPhotoBuilder {
 public:
  explicit CachingBuilder(ZRImageCacheParams* cache) : mCache(cache) {}
  int32_t makeCacheParams(const ZRExploreKey&, ZRImageCacheParams*& params) override {
    params = mCache;
    if (params) params->AddRef();
    return 0;
  }

 private:
  ZRImageCacheParams* mCache;
};

class PhotoBuilder : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureApplication();
    ASSERT_TRUE(mFolder.isValid());
    mCatalogue = new FakeCatalogue();
    ZRExploreService::setSharedInstance(mCatalogue);
  }
  void TearDown() override {
    ZRExploreService::setSharedInstance(nullptr);
    mCatalogue->Release();
    ZRQtPhotoBuilder::setSettingsBridge(nullptr);
  }
  QString file(const QString& name) const { return mFolder.path() + QLatin1Char('/') + name; }
  // Catalogues the photo with metadata that names the camera, an orientation and a size.
  void catalogue(const QString& path, const QString& make, const QString& model, int orientation = 1,
                 ZRSize size = ZRSize{0, 0}) {
    ZRExploreBaseItem* item = nullptr;
    bool made = false;
    ASSERT_EQ(0, mCatalogue->makePhoto(ZRQtPath(path), item, made, nullptr));
    auto* photo = static_cast<ZRExplorePhoto*>(item);
    auto* properties = new ZRExploreMetadataProperties();
    {
      ZRExploreMetadataLocker lock(properties);
      properties->setText(ZRExploreMetadataProperties::kMake, make, false);
      properties->setText(ZRExploreMetadataProperties::kModel, model, false);
      properties->setOrientation(orientation);
      if (size.width > 0) properties->setDimensions(size.width, size.height);
    }
    photo->setMetadataProperties(properties);
    properties->Release();
    ASSERT_EQ(0, mCatalogue->update(photo, kExploreUpdateMetadata));
    photo->Release();
  }
  // Every file below the folders with its size and modification time.
  static QStringList listing(const QStringList& folders) {
    QStringList entries;
    for (const QString& folder : folders) {
      QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
      while (it.hasNext()) {
        it.next();
        entries.append(QStringLiteral("%1 %2 %3")
                           .arg(it.filePath())
                           .arg(it.fileInfo().size())
                           .arg(it.fileInfo().lastModified().toMSecsSinceEpoch()));
      }
    }
    entries.sort();
    return entries;
  }

  QTemporaryDir mFolder;
  FakeCatalogue* mCatalogue = nullptr;
};

// The synthetic colour-filter-array DNG: the raw engine, when named a camera it knows but
// given another's file, gives up (1068) and LibRaw reads it; the same file as a DNG goes to
// the DNG wrapper; without names the engine is asked about the file and LibRaw serves.
TEST_F(PhotoBuilder, TheReaderFallsBackWhenTheRawEngineGivesUp) {
  nameCameraFiles(mFolder.path());
  struct Case {
    const char* title;
    const char* name;
    bool staleCatalogue;  // the catalogue names the camera the engine knows
    ZRImageFormatImplementation implementation;
  };
  const Case cases[] = {
      {"engine gives up, LibRaw reads", "acme.nef", true, kZRImageFormatImplLibRaw},
      {"a DNG goes to the DNG wrapper", "acme.dng", true, kZRImageFormatImplDNG},
      {"unknown camera, LibRaw at once", "plain.nef", false, kZRImageFormatImplLibRaw},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const QString path = file(QLatin1String(c.name));
    ASSERT_TRUE(lumextest::WriteCFADng(path.toStdString(), lumextest::DngCamera{"Acme", "Snapper 5", 1}));
    if (c.staleCatalogue) catalogue(path, QStringLiteral("Zeta"), QStringLiteral("Lab 1"));
    ZRQtPhotoBuilder builder;
    builder.setThreadCount(2);
    builder.setBatchFlag(ZRQtPhotoBuilder::kBatchCatalogueMetadata, true);
    ASSERT_EQ(0, builder.load(ZRQtPath(path)));
    EXPECT_EQ(c.implementation, builder.implementation());
    ASSERT_NE(nullptr, builder.doc());
    __ZRImage* image = ZRDocGetCompositeOrFirstLayerImage(builder.doc());
    ASSERT_NE(nullptr, image);
    EXPECT_NEAR(lumextest::kDngWidth, ZRImageGetWidth(image), 4);
    // The sensor's red left half.
    const QColor left = pixelOf(image, 4, ZRImageGetHeight(image) / 2);
    EXPECT_GT(left.red(), left.green());
    ASSERT_NE(nullptr, builder.metadataProperties());
  }
}

// render applies the photo's settings through the settings bridge, once, to the loaded
// document; without settings, or asked not to, the document is the file's.
TEST_F(PhotoBuilder, SettingsAreRenderedThroughTheBridge) {
  const QString developed = file(QStringLiteral("developed.jpg"));
  const QString plain = file(QStringLiteral("plain.jpg"));
  ASSERT_TRUE(writeJpeg(developed, storedFor(1, 64, 48), 1));
  ASSERT_TRUE(writeJpeg(plain, storedFor(1, 64, 48), 1));
  auto* bridge = new FakeBridge();
  bridge->setSettings(developed, QStringLiteral("uuid-7"));
  ZRQtPhotoBuilder::setSettingsBridge(bridge);
  struct Case {
    const char* title;
    QString path;
    bool apply;
    bool settings;
    int renders;
    const char* colour;
  };
  const Case cases[] = {
      {"with settings", developed, true, true, 1, "yellow"},
      {"asked not to apply them", developed, false, true, 0, "red"},
      {"a photo without settings", plain, true, false, 0, "red"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const int before = bridge->renders;
    ZRQtPhotoBuilder builder;
    bool exists = !c.settings;
    ASSERT_EQ(0, builder.nonDestructiveSettingsExist(ZRQtPath(c.path), exists));
    EXPECT_EQ(c.settings, exists);
    ASSERT_EQ(0, builder.load(ZRQtPath(c.path)));
    __ZRDoc* doc = nullptr;
    ASSERT_EQ(0, builder.render(c.apply, false, doc));
    ASSERT_NE(nullptr, doc);
    EXPECT_EQ(c.renders, bridge->renders - before);
    EXPECT_EQ(c.colour, colourName(pixelOf(ZRDocGetBestPreview(doc), 2, 2)));
    if (c.renders) {
      EXPECT_EQ(QStringLiteral("uuid-7"), builder.presetUUID());
    }
    ZRDocRelease(doc);
    __ZRImage* image = nullptr;
    __ZRColorProfile* profile = nullptr;
    ASSERT_EQ(0, builder.render(c.apply, image, profile));
    EXPECT_EQ(c.colour, colourName(pixelOf(image, 2, 2)));
    ZRImageRelease(image);
    if (profile) ZRColorProfileRelease(profile);
  }
  // Rendering before anything was loaded is refused.
  ZRQtPhotoBuilder empty;
  __ZRDoc* none = nullptr;
  EXPECT_EQ(kZRBadArgumentErr, empty.render(true, false, none));
  bridge->Release();
}

// makeParams fills the request from the catalogue, the settings and the derived builder's
// disk cache, and tells unavailable and unsupported files.
TEST_F(PhotoBuilder, RequestsCarryWhatTheCatalogueKnows) {
  const QString path = file(QStringLiteral("known.jpg"));
  ASSERT_TRUE(writeJpeg(path, storedFor(6, 64, 48), 6));
  catalogue(path, QStringLiteral("Acme"), QStringLiteral("Snapper 5"), 6, ZRSize{48, 64});
  auto* bridge = new FakeBridge();
  bridge->setSettings(path, QStringLiteral("uuid-3"));
  ZRQtPhotoBuilder::setSettingsBridge(bridge);
  auto* cache = new ZRImageCacheParams();
  CachingBuilder builder(cache);
  builder.setThreadCount(3);
  ZRPreviewSvcParams* params = nullptr;
  ASSERT_EQ(0, builder.makeParams(ZRExploreKey(path), params));
  ASSERT_NE(nullptr, params);
  EXPECT_EQ(path, params->path().text());
  EXPECT_EQ(ZRExploreKey(path), params->key());
  EXPECT_FALSE(params->guid().isEmpty());
  EXPECT_EQ(6, params->orientation());
  EXPECT_EQ(QStringLiteral("Acme"), params->cameraMake());
  EXPECT_EQ(QStringLiteral("Snapper 5"), params->cameraModel());
  EXPECT_EQ(48, params->documentSize().width);
  EXPECT_EQ(QStringLiteral("uuid-3"), params->presetUUID());
  EXPECT_EQ(QStringLiteral("uuid-3"), params->preset<FakeSettings>()->uuid());
  EXPECT_EQ(cache, params->diskCacheParams());
  EXPECT_EQ(3, params->threadCount());
  EXPECT_FALSE(builder.isUnavailable());
  EXPECT_FALSE(builder.isUnsupported());
  params->Release();

  struct Case {
    const char* title;
    QString path;
    bool unavailable;
    bool unsupported;
  };
  QFile notes(file(QStringLiteral("notes.txt")));
  ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
  notes.close();
  const Case cases[] = {
      {"missing file", file(QStringLiteral("gone.jpg")), true, false},
      {"a kind no reader serves", file(QStringLiteral("notes.txt")), false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    ASSERT_EQ(0, builder.makeParams(ZRQtPath(c.path), params, false));
    EXPECT_EQ(c.unavailable, builder.isUnavailable());
    EXPECT_EQ(c.unsupported, builder.isUnsupported());
    EXPECT_FALSE(params->key().isValid());
    params->Release();
  }
  EXPECT_EQ(kZRBadArgumentErr, builder.makeParams(ZRQtPath(), params));
  EXPECT_EQ(nullptr, params);
  cache->Release();
  bridge->Release();
}

// Loading, rendering and making options and requests write nothing: neither beside the
// photo nor in the user's folders.
TEST_F(PhotoBuilder, NothingIsWrittenToDisk) {
  const QString path = file(QStringLiteral("quiet.jpg"));
  ASSERT_TRUE(writeJpeg(path, storedFor(3, 64, 48), 3));
  catalogue(path, QStringLiteral("Acme"), QStringLiteral("Snapper 5"), 3);
  auto* bridge = new FakeBridge();
  bridge->setSettings(path, QStringLiteral("uuid-9"));
  ZRQtPhotoBuilder::setSettingsBridge(bridge);
  const QString home = QString::fromLocal8Bit(qgetenv("ZR_TEST_HOME"));
  const QStringList folders{mFolder.path(), home + QStringLiteral("/data"), home + QStringLiteral("/cache"),
                            home + QStringLiteral("/config")};
  const QStringList before = listing(folders);
  {
    ZRQtPhotoBuilder builder;
    builder.set16Bit(true);
    builder.setBatchFlag(ZRQtPhotoBuilder::kBatchReadSidecar, true);
    __ZRImageFormatOptions* options = nullptr;
    ASSERT_EQ(0, builder.makeOptions(ZRQtPath(path), options));
    EXPECT_EQ(1, ZRImageFormatOptionsGetLoad16Bit(options));
    ZRImageFormatOptionsRelease(options);
    ASSERT_EQ(0, builder.load(ZRQtPath(path)));
    __ZRDoc* doc = nullptr;
    ASSERT_EQ(0, builder.render(true, false, doc));
    ZRDocRelease(doc);
    ZRPreviewSvcParams* params = nullptr;
    ASSERT_EQ(0, builder.makeParams(ZRQtPath(path), params));
    params->Release();
  }
  EXPECT_EQ(before, listing(folders));
  bridge->Release();
}

}  // namespace
}  // namespace previewtest
