// The preview service's catalogue metadata tools against an in-memory catalogue: what a
// decode is told about a photo, and how a decoded file's metadata is stored — a new record
// for a photo without one, the catalogue's own orientation kept and reported, the lens
// taken only from a raw file's previews, and the photo's own lens handed to a raw decode.
// Start-up installs the tools in the preview service.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"
#include "KLMainWindow.h"
#include "KLPreviewSvcMetadataTools.h"
#include "KLSettings.h"
#include "KLShutdownCmd.h"

#include <TestKit/FakeCatalogue.h>
#include <TestKit/FakePreviewSvc.h>
#include <ZRQtExplore/ZRExploreBaseItem.h>
#include <ZRQtExplore/ZRExploreMetadataProperties.h>
#include <ZRQtExplore/ZRExplorePhoto.h>
#include <ZRQtExplore/ZRExploreTypes.h>

#include <ZRDocument/ZRImageFormatOptions.h>
#include <ZRDocument/ZRMetaData.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

class DocMetadataTools : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    catalogue = new FakeCatalogue();
    ZRExploreService::setSharedInstance(catalogue);
    tools = new KLPreviewSvcMetadataTools(apptest::context().exploreAddRef(), KLServiceAsk{apptest::context(), &KLAppContext::settings});
  }
  void TearDown() override {
    tools->Release();
    ZRExploreService::setSharedInstance(nullptr);
    catalogue->Release();
  }
  // A catalogued photo; with `orientation`, its record says the camera, size and orientation.
  ZRExploreKey addPhoto(const char* path, int32_t orientation = 0) {
    ZRExploreBaseItem* item = nullptr;
    bool made = false;
    EXPECT_EQ(0, catalogue->makePhoto(ZRQtPath(QString::fromLatin1(path)), item, made, nullptr));
    const ZRExploreKey key = item->key();
    item->Release();
    if (orientation != 0) {
      ZRExplorePhoto* photo = nullptr;
      EXPECT_EQ(0, catalogue->readPhotoCopy(key, photo, nullptr));
      auto* properties = new ZRExploreMetadataProperties();
      properties->setMake(QStringLiteral("Acme"));
      properties->setModel(QStringLiteral("Snapper 5"));
      properties->setDimensions(640, 480);
      properties->setOrientation(orientation);
      properties->setLensMake(QStringLiteral("Old"));
      photo->setMetadataProperties(properties);
      properties->Release();
      EXPECT_EQ(0, catalogue->update(photo, kExploreUpdateMetadata));
      photo->Release();
    }
    return key;
  }
  // +1: the photo's stored record, or null.
  ZRExploreMetadataProperties* stored(const ZRExploreKey& key) {
    ZRExplorePhoto* photo = nullptr;
    EXPECT_EQ(0, catalogue->readPhotoCopy(key, photo, nullptr));
    ZRExploreMetadataProperties* properties = photo ? photo->getMetadataProperties() : nullptr;
    if (photo) photo->Release();
    return properties;
  }
  // A file's metadata: orientation, camera and, as given, a lens make.
  static __ZRMetaData* fileMetadata(int32_t orientation, CFStringRef lensMake = nullptr) {
    __ZRMetaData* meta = ZRMetaDataCreate();
    EXPECT_EQ(0, ZRMetaDataSetOrientation(meta, orientation));
    ZRMetaDataSetMake(meta, CFSTR("Acme"));
    ZRMetaDataSetModel(meta, CFSTR("Snapper 5"));
    if (lensMake) ZRMetaDataSetLensMake(meta, lensMake);
    return meta;
  }

  FakeCatalogue* catalogue = nullptr;
  KLPreviewSvcMetadataTools* tools = nullptr;
};

TEST_F(DocMetadataTools, TellsADecodeWhatTheCatalogueKnows) {
  const ZRExploreKey known = addPhoto("/pics/IMG_1.CR2", 6);
  const ZRExploreKey bare = addPhoto("/pics/IMG_2.CR2");
  struct Case {
    const char* name;
    ZRExploreKey key;
    int32_t orientation;
    QString make, model;
    ZRSize size;
  };
  const Case cases[] = {
      {"catalogued with a record", known, 6, QStringLiteral("Acme"), QStringLiteral("Snapper 5"), {640, 480}},
      {"catalogued without a record", bare, 0, QString(), QString(), {0, 0}},
      {"not catalogued", ZRExploreKey(QStringLiteral("/pics/none.jpg")), 0, QString(), QString(), {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int32_t orientation = 0, second = 0;
    QString make, model;
    CImageFormatLensData* lens = nullptr;
    ZRSize size{-5, -5};
    EXPECT_EQ(0, tools->getMetadata(c.key, orientation, second, make, model, lens, size));
    EXPECT_EQ(c.orientation, orientation);
    EXPECT_EQ(c.make, make);
    EXPECT_EQ(c.model, model);
    EXPECT_EQ(c.size.width, size.width);
    EXPECT_EQ(c.size.height, size.height);
    EXPECT_EQ(nullptr, lens);
    ZRSize bounds{-5, -5};
    EXPECT_EQ(0, tools->getDocBounds(c.key, bounds));
    EXPECT_EQ(c.size.width, bounds.width);
    EXPECT_EQ(c.size.height, bounds.height);
  }
}

// A raw decode is told the photo's own lens (the camera, the lens, aperture and focal
// length as catalogued) while lens correction is on; a photo that names no lens or lacks
// the numbers gets none, and none goes out while the user has turned correction off.
TEST_F(DocMetadataTools, TellsADecodeThePhotosOwnLens) {
  struct Case {
    const char* name;
    QString lensMake, lensModel, lens;
    double aperture, focal;
    bool correctionOn;
    QString wantModel;  // empty: no lens data
  };
  const Case cases[] = {
      {"lens make and model", QStringLiteral("Acme"), QStringLiteral("Zoom 24-70"), QString(), 4.0, 35.0, true,
       QStringLiteral("Zoom 24-70")},
      {"only the one-line lens text", QString(), QString(), QStringLiteral("Prime 50"), 1.8, 50.0, true,
       QStringLiteral("Prime 50")},
      {"correction turned off", QStringLiteral("Acme"), QStringLiteral("Zoom 24-70"), QString(), 4.0, 35.0, false,
       QString()},
      {"no lens named", QString(), QString(), QString(), 4.0, 35.0, true, QString()},
      {"no focal length", QStringLiteral("Acme"), QStringLiteral("Zoom 24-70"), QString(), 4.0, 0.0, true,
       QString()},
  };
  auto& correction = KLSettings::sharedInstance()->mApplyLensCorrectionToRaw;
  const bool wasOn = static_cast<bool>(correction);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ZRExploreKey key = addPhoto(QStringLiteral("/pics/lens_%1.DNG").arg(n++).toLatin1().constData(), 1);
    ZRExplorePhoto* photo = nullptr;
    ASSERT_EQ(0, catalogue->readPhotoCopy(key, photo, nullptr));
    ZRExploreMetadataProperties* properties = photo->getMetadataProperties();
    ASSERT_NE(nullptr, properties);
    properties->setLensMake(c.lensMake);
    properties->setLensModel(c.lensModel);
    properties->setLens(c.lens);
    properties->setReal(ZRExploreMetadataProperties::kAperture, c.aperture);
    properties->setReal(ZRExploreMetadataProperties::kFocalLength, c.focal);
    properties->Release();
    ASSERT_EQ(0, catalogue->update(photo, kExploreUpdateMetadata));
    photo->Release();

    correction = c.correctionOn;
    int32_t orientation = 0, second = 0;
    QString make, model;
    CImageFormatLensData* lens = nullptr;
    ZRSize size{0, 0};
    EXPECT_EQ(0, tools->getMetadata(key, orientation, second, make, model, lens, size));
    EXPECT_EQ(QStringLiteral("Acme"), make) << "the camera is told either way";
    if (c.wantModel.isEmpty()) {
      EXPECT_EQ(nullptr, lens);
    } else {
      ASSERT_NE(nullptr, lens);
      CFStringRef cameraMake = nullptr, cameraModel = nullptr, lensMake = nullptr, lensModel = nullptr;
      float first = 0, secondValue = 0, third = 0;
      ASSERT_EQ(0, ZRImageFormatGetLensCorrectionData2(lens, &cameraMake, &cameraModel, &lensMake, &lensModel, &first,
                                                       &secondValue, &third));
      EXPECT_EQ(QStringLiteral("Acme"), ZRQtStringUtils::createQStringFromCFStringRef(cameraMake));
      EXPECT_EQ(QStringLiteral("Snapper 5"), ZRQtStringUtils::createQStringFromCFStringRef(cameraModel));
      EXPECT_EQ(c.wantModel, ZRQtStringUtils::createQStringFromCFStringRef(lensModel));
      EXPECT_FLOAT_EQ(static_cast<float>(c.aperture), first);
      EXPECT_FLOAT_EQ(static_cast<float>(c.focal), secondValue);
      EXPECT_GT(third, 0.0f);
      ZRImageFormatReleaseLensCorrectionData(lens);
    }
  }
  correction = wasOn;
}

TEST_F(DocMetadataTools, StoresADecodedFilesMetadataKeepingTheCataloguesOrientation) {
  // A photo without a record gets the file's.
  const ZRExploreKey fresh = addPhoto("/pics/new.jpg");
  __ZRMetaData* upright = fileMetadata(1);
  bool changed = true;
  ZRMetaDataOrientation orientation = 0;
  ASSERT_EQ(0, tools->saveMetadata(fresh, static_cast<ZRImageFormatImplementation>(1), upright, changed, orientation));
  EXPECT_FALSE(changed);
  ZRExploreMetadataProperties* record = stored(fresh);
  ASSERT_NE(nullptr, record);
  EXPECT_EQ(QStringLiteral("Acme"), record->make());
  EXPECT_EQ(1, record->orientation());
  record->Release();
  EXPECT_TRUE(catalogue->calls().contains(QStringLiteral("update:%1:%2").arg(fresh.show()).arg(kExploreUpdateMetadata)))
      << catalogue->calls().join(QLatin1Char(' ')).toStdString();

  // The user turned this one in the catalogue: the file's upright orientation does not
  // replace it, and the decode is told the catalogue's.
  const ZRExploreKey turned = addPhoto("/pics/turned.jpg", 6);
  changed = false;
  orientation = 0;
  ASSERT_EQ(0, tools->saveMetadata(turned, static_cast<ZRImageFormatImplementation>(1), upright, changed, orientation));
  EXPECT_TRUE(changed);
  EXPECT_EQ(6, orientation);
  record = stored(turned);
  EXPECT_EQ(6, record->orientation());
  record->Release();
  ZRMetaDataRelease(upright);

  // A lens the catalogue holds is replaced only from a raw file's previews, and stored as a
  // lens change.
  __ZRMetaData* withLens = fileMetadata(6, CFSTR("Zoomar"));
  for (int32_t implementation : {1, 5}) {
    SCOPED_TRACE(implementation);
    const ZRExploreKey key = addPhoto(implementation == 5 ? "/pics/raw.CR2" : "/pics/other.jpg", 6);
    changed = true;
    orientation = 0;
    ASSERT_EQ(0, tools->saveMetadata(key, static_cast<ZRImageFormatImplementation>(implementation), withLens, changed,
                                     orientation));
    EXPECT_FALSE(changed);
    record = stored(key);
    EXPECT_EQ(implementation == 5 ? QStringLiteral("Zoomar") : QStringLiteral("Old"), record->lensMake());
    record->Release();
    const QString lensUpdate = QStringLiteral("update:%1:%2").arg(key.show()).arg(kExploreUpdateLensChange);
    EXPECT_EQ(implementation == 5, catalogue->calls().contains(lensUpdate));
  }
  ZRMetaDataRelease(withLens);
}

TEST_F(DocMetadataTools, StartUpInstallsTheToolsInThePreviewService) {
  auto* previews = new FakePreviewSvc();
  ZRPreviewSvc::setSharedInstance(previews);
  apptest::clearProductFiles();
  KLSettings::destroySharedInstance();
  {
    auto window = std::make_unique<KLMainWindow>(apptest::context());
    EXPECT_EQ(0, window->initialize());
    EXPECT_NE(nullptr, dynamic_cast<KLPreviewSvcMetadataTools*>(previews->metadataTools()));
    KLShutdownCmd command;
    window->addShutdownSteps(command);
    command.execute();
  }
  KLSettings::destroySharedInstance();
  ZRPreviewSvc::setSharedInstance(nullptr);
  previews->Release();
}

}  // namespace
