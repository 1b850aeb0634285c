// Saving a document: layered files keep their layers and the masks the layers show, flat
// files are written from the composite, a save as a copy leaves the document's state, a
// failed replacement leaves the old file and the dirty document, and the catalogue's
// wrongly stored ProPhoto record is written as sRGB.
#include "DocTestSupport.h"
#include "AppServicesForTests.h"

#include <FileSizeLimit.h>
#include <TestKit/FakeCatalogue.h>
#include <ZRTestSupport.h>

#include <ZRImaging/ZRImagingBugModelSelector.h>
#include <ZRImaging/ZRPreviewBugModel.h>
#include <ZRQtExplore/ZRExploreMetadataProperties.h>
#include <ZRQtExplore/ZRExplorePhoto.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtNd/ZRNDPresetWrapper.h>

#include <TestKit/FakeNDService.h>

#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRProduct.h>
#include <ZRDocument/ZRMask.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

using doctest::ColorLayer;

constexpr int32_t kWidth = 40;
constexpr int32_t kHeight = 30;

QByteArray fileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// +1: the file as the document library reads it.
__ZRDoc* readBack(const QString& path) {
  const QByteArray utf8 = path.toUtf8();
  CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(utf8.constData()),
                                                         utf8.size(), false);
  __ZRDoc* doc = nullptr;
  EXPECT_EQ(0, ZRImageFormatCreateDocFromFile(url, nullptr, nullptr, &doc)) << path.toStdString();
  CFRelease(url);
  return doc;
}

// One pixel of an image (planes as floats 0 .. 1).
std::vector<float> pixelAt(__ZRImage* image, int32_t x, int32_t y) {
  const std::vector<float> all = layertest::readAll(image);
  const ZRRect bounds = ZRImageGetBounds(image);
  const int32_t planes = ZRImageGetNumPlanes(image);
  const size_t at = (static_cast<size_t>(y - bounds.y) * bounds.width + (x - bounds.x)) * planes;
  return std::vector<float>(all.begin() + static_cast<long>(at), all.begin() + static_cast<long>(at + planes));
}

// Renders settings by painting the whole image green, or fails with the given code.
class GreenPresetProcessor : public IZRNDServicePresetProcessor {
 public:
  explicit GreenPresetProcessor(int32_t failure) : mFailure(failure) {}
  int32_t apply(ZRNDApplyParams* params, __ZRImage*& result) override {
    result = nullptr;
    if (mFailure != 0) return mFailure;
    if (params->sourceImage() == nullptr) return kZRBadArgumentErr;
    int32_t code = ZRImageCreateCopy(params->sourceImage(), &result);
    const float green[4] = {0, 1, 0, 1};
    if (code == 0) code = ZRImageFillColor(result, green, 0, 3);
    return code;
  }

 private:
  int32_t mFailure;
};

class doc_save : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    ASSERT_TRUE(mFolder.isValid());
    ASSERT_EQ(0, ZRColorProfileInitialize(ZRProductGetProduct(kZRProductKestinPhotoTessary)));
    mCatalogue = new FakeCatalogue();
    ZRExploreService::setSharedInstance(mCatalogue);
  }
  void TearDown() override {
    for (KLDoc* doc : mDocs) doc->Release();
    ZRExploreService::setSharedInstance(nullptr);
    mCatalogue->Release();
  }
  QString path(const char* name) const { return mFolder.filePath(QString::fromLatin1(name)); }

  // Red over the left half of blue, 8-bit, dirty and untitled.
  KLDoc* redOverBlue() {
    __ZRDoc* native = doctest::makeLayeredDoc(kWidth, kHeight, 8,
                                              {{"Red", {1, 0, 0, 1}, 255, ZRRect{0, 0, kWidth / 2, kHeight}},
                                               {"Blue", {0, 0, 1, 1}}});
    auto* doc = new KLDoc(apptest::context());
    EXPECT_EQ(0, doc->loadNativeDoc(native, kKLDocLoadFile, -1, kHBXPreviewerNone, false));
    ZRDocRelease(native);
    doc->SetDirty(1);
    mDocs.push_back(doc);
    return doc;
  }

  // A round bug in the middle of the layer: shown inside, hidden at the corners.
  static void giveBugMask(KLLayer* layer) {
    KLMask* mask = nullptr;
    ASSERT_EQ(0, layer->CreateMaskWithType(kKLMaskTypeBug, nullptr, mask, false));
    __ZRImagingBugModelSelector* selector = ZRImagingBugModelSelectorCreate();
    __ZRPreviewBugModel* bug = ZRPreviewBugModelCreate();
    ASSERT_EQ(0, ZRPreviewBugModelSetBugShape(bug, kZRPreviewBugShapeRound));
    ASSERT_EQ(0, ZRPreviewBugModelSetHorzRadiusPercent(bug, 0.25f));
    ASSERT_EQ(0, ZRPreviewBugModelSetVertExtentPercent(bug, 0.4f));
    ASSERT_EQ(0, ZRImagingBugModelSelectorInsertBugModel(selector, bug, 0));
    ZRPreviewBugModelRelease(bug);
    mask->setBugModelSelectorRef(selector);
    ZRImagingBugModelSelectorRelease(selector);
  }

  // A catalogue record for the path with the assigned colour profile code.
  void catalogue(const QString& file, int32_t colorProfile) {
    ZRExploreBaseItem* item = nullptr;
    bool made = false;
    ASSERT_EQ(0, mCatalogue->makePhoto(ZRQtPath(file), item, made, nullptr));
    const ZRExploreKey key = item->key();
    item->Release();
    ZRExplorePhoto* photo = nullptr;
    ASSERT_EQ(0, mCatalogue->readPhotoCopy(key, photo, nullptr));
    auto* properties = new ZRExploreMetadataProperties();
    properties->setInteger(ZRExploreMetadataProperties::kColorProfile, colorProfile);
    photo->setMetadataProperties(properties);
    properties->Release();
    ASSERT_EQ(0, mCatalogue->update(photo, kExploreUpdateMetadata));
    photo->Release();
  }

  QTemporaryDir mFolder;
  FakeCatalogue* mCatalogue = nullptr;
  std::vector<KLDoc*> mDocs;
};

TEST_F(doc_save, LayeredFormatsKeepLayersOthersAreWrittenFromTheComposite) {
  struct Case {
    const char* name;
    const char* file;
    ZRImageFormatType format;
    bool asCopy;
    int32_t layers;  // read back
  };
  const Case cases[] = {
      {"PSD", "layers.psd", kZRImageFormatPSD, false, 2},
      {"PSB", "layers.psb", kZRImageFormatPSB, false, 2},
      {"JPEG", "flat.jpg", kZRImageFormatJPEG, false, 1},
      {"TIFF", "flat.tif", kZRImageFormatTIFF, false, 1},
      {"PNG", "flat.png", kZRImageFormatPNG, false, 1},
      {"JPEG as a copy", "copy.jpg", kZRImageFormatJPEG, true, 1},
      {"PSD as a copy", "copy.psd", kZRImageFormatPSD, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KLDoc* doc = redOverBlue();
    const QString before = doc->docPath();
    const int32_t files = doc->fileCount();
    const QString file = path(c.file);
    ASSERT_EQ(0, doc->save(file, c.format, 100, c.asCopy, nullptr, nullptr));

    if (c.asCopy) {
      EXPECT_EQ(before, doc->docPath());
      EXPECT_EQ(1, doc->dirty());
      EXPECT_EQ(files, doc->fileCount());
    } else {
      EXPECT_EQ(file, doc->docPath());
      EXPECT_EQ(0, doc->dirty());
      EXPECT_FALSE(doc->untitled());
      EXPECT_EQ(files + 1, doc->fileCount());
    }
    // The document carries a composite only while it is being saved.
    EXPECT_EQ(nullptr, ZRDocGetCompositeImage(doc->nativeDoc()));

    __ZRDoc* written = readBack(file);
    ASSERT_NE(nullptr, written);
    EXPECT_EQ(c.layers, ZRDocGetLayerCount(written));
    EXPECT_EQ(kWidth, ZRDocGetBounds(written).width);
    // Red lies over blue on the left, blue shows on the right: in the one layer of a flat
    // file, in the top and bottom layers of a layered one.
    __ZRImage* top = ZRLayerGetImage(ZRDocGetLayerAtIndex(written, 0));
    __ZRImage* bottom = ZRLayerGetImage(ZRDocGetLayerAtIndex(written, c.layers - 1));
    ASSERT_NE(nullptr, top);
    ASSERT_NE(nullptr, bottom);
    const std::vector<float> left = pixelAt(top, 5, 5), right = pixelAt(bottom, 35, 5);
    EXPECT_NEAR(1.0f, left[0], 0.02f);
    EXPECT_NEAR(0.0f, left[2], 0.02f);
    EXPECT_NEAR(0.0f, right[0], 0.02f);
    EXPECT_NEAR(1.0f, right[2], 0.02f);
    ZRDocRelease(written);
  }
  // Nothing but the written files is left in the folder.
  EXPECT_EQ(static_cast<int>(std::size(cases)), QDir(mFolder.path()).entryList(QDir::Files | QDir::Hidden).size());
}

// Each document saves through a saving side of its own: the save makes only its own
// document the file's.
TEST_F(doc_save, ASaveMakesOnlyItsOwnDocumentTheFiles) {
  KLDoc* saved = redOverBlue();
  KLDoc* other = redOverBlue();
  const QString otherPath = other->docPath();
  const int32_t otherFiles = other->fileCount();
  const QString file = path("own.psd");
  ASSERT_EQ(0, saved->save(file, kZRImageFormatPSD, 100, false, nullptr, nullptr));
  EXPECT_EQ(file, saved->docPath());
  EXPECT_EQ(0, saved->dirty());
  EXPECT_FALSE(saved->untitled());
  EXPECT_EQ(otherPath, other->docPath());
  EXPECT_EQ(1, other->dirty());
  EXPECT_TRUE(other->untitled());
  EXPECT_EQ(otherFiles, other->fileCount());
}

TEST_F(doc_save, LayeredSaveWritesTheMaskALayerShowsAndPutsTheLayersMasksBack) {
  KLDoc* doc = redOverBlue();
  KLLayer* red = doc->GetLayerAtIndex(0);
  KLLayer* blue = doc->GetLayerAtIndex(1);
  giveBugMask(red);
  ASSERT_EQ(nullptr, ZRLayerGetLayerMask(red->GetLayerRef()));
  // The blue layer's own mask (hidden left quarter) is written as it is and kept.
  KLMask* brush = nullptr;
  ASSERT_EQ(0, blue->CreateMaskWithType(kKLMaskTypeBrush, nullptr, brush, false));
  __ZRImage* blueMask = ZRMaskGetImage(ZRLayerGetLayerMask(blue->GetLayerRef()));
  ASSERT_NE(nullptr, blueMask);
  const float shown = 1.0f;
  ASSERT_EQ(0, ZRImageFillColor(blueMask, &shown, 0, 0));

  const QString file = path("masked.psd");
  ASSERT_EQ(0, doc->save(file, kZRImageFormatPSD, 100, false, nullptr, nullptr));
  EXPECT_EQ(nullptr, ZRLayerGetLayerMask(red->GetLayerRef())) << "the mask made for the file stays on the layer";
  ASSERT_NE(nullptr, ZRLayerGetLayerMask(blue->GetLayerRef()));
  EXPECT_EQ(blueMask, ZRMaskGetImage(ZRLayerGetLayerMask(blue->GetLayerRef())));

  __ZRDoc* written = readBack(file);
  ASSERT_NE(nullptr, written);
  ASSERT_EQ(2, ZRDocGetLayerCount(written));
  __ZRMask* mask = ZRLayerGetLayerMask(ZRDocGetLayerAtIndex(written, 0));
  ASSERT_NE(nullptr, mask);
  __ZRImage* maskImage = ZRMaskGetImage(mask);
  EXPECT_NEAR(1.0f, pixelAt(maskImage, 10, 15)[0], 0.02f);  // the bug's centre
  EXPECT_NEAR(0.0f, pixelAt(maskImage, 0, 0)[0], 0.02f);    // outside the bug
  ZRDocRelease(written);

  // An independent reader sees the same layers, bottom first, and the top layer's mask.
  const QString script = QStringLiteral(
      "import sys\nfrom psd_tools import PSDImage\np = PSDImage.open(sys.argv[1])\n"
      "names = [l.name for l in p]\nassert names == ['Blue', 'Red'], names\n"
      "red = list(p)[1]\nassert red.has_mask(), 'no mask'\nm = red.mask.topil()\n"
      "assert m.getpixel((10, 15)) > 240 and m.getpixel((0, 0)) < 16, (m.getpixel((10, 15)), m.getpixel((0, 0)))\n"
      "assert (p.width, p.height) == (40, 30)\n");
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, file});
  ASSERT_TRUE(python.waitForFinished(60000));
  EXPECT_EQ(0, python.exitCode()) << python.readAllStandardError().toStdString();
}

// A disk that fills during the write: the save fails, the photo on disk is the one that was
// there, nothing of the failed write stays beside it, and the document is still unsaved.
TEST_F(doc_save, AFailedWriteLeavesTheFileAndTheDocumentsState) {
  KLDoc* doc = redOverBlue();
  const QString file = path("kept.jpg");
  {
    QFile original(file);
    ASSERT_TRUE(original.open(QIODevice::WriteOnly));
    original.write("the photo as it was");
  }
  const QString before = doc->docPath();
  const int32_t files = doc->fileCount();
  zrtest::LogCapture log;
  {
    zrtest::ScopedFileSizeLimit full(64);
    ASSERT_TRUE(full.Active());
    EXPECT_NE(0, doc->save(file, kZRImageFormatJPEG, 90, false, nullptr, nullptr)) << log.all();
  }
  EXPECT_EQ(QByteArray("the photo as it was"), fileBytes(file)) << log.all();
  EXPECT_EQ(1, doc->dirty());
  EXPECT_EQ(before, doc->docPath());
  EXPECT_EQ(files, doc->fileCount());
  EXPECT_EQ(QStringList{QStringLiteral("kept.jpg")}, QDir(mFolder.path()).entryList(QDir::Files | QDir::Hidden));

  // The same save goes through once the disk has room.
  EXPECT_EQ(0, doc->save(file, kZRImageFormatJPEG, 90, false, nullptr, nullptr));
  EXPECT_NE(QByteArray("the photo as it was"), fileBytes(file));
  EXPECT_EQ(0, doc->dirty());
  EXPECT_EQ(file, doc->docPath());
}

TEST_F(doc_save, ProPhotoStoredWronglyInTheCatalogueIsWrittenAsSRGBWithAWarning) {
  KLDoc* doc = redOverBlue();
  __ZRColorProfile* proPhoto22 = ZRColorProfileCreateStandard(kZRColorProfileProPhoto22);
  ASSERT_NE(nullptr, proPhoto22);
  ZRDocSetColorProfile(doc->nativeDoc(), proPhoto22);
  ZRColorProfileRelease(proPhoto22);
  const QString original = path("original.tif");
  doc->setOriginalPath(original);
  catalogue(original, kZRColorProfileProPhoto22);

  zrtest::LogCapture log;
  const QString file = path("out.jpg");
  ASSERT_EQ(0, doc->save(file, kZRImageFormatJPEG, 100, false, nullptr, nullptr));
  EXPECT_EQ(1, log.count("Color profile for original.tif is stored wrong in database (ProPhoto 22)")) << log.all();
  __ZRDoc* written = readBack(file);
  ASSERT_NE(nullptr, written);
  EXPECT_EQ(kZRColorProfileSRGB, ZRColorProfileGetStandard(ZRDocGetColorProfile(written)));
  ZRDocRelease(written);
  // Only the written pixels were converted: the open document keeps describing its own.
  EXPECT_EQ(kZRColorProfileProPhoto22, ZRColorProfileGetStandard(ZRDocGetColorProfile(doc->nativeDoc())));
}

TEST_F(doc_save, SettingsThatCannotBeAppliedFailTheSaveInsteadOfWritingThePhotoWithoutThem) {
  auto* settings = new FakeNDService();
  ZRNDService::setSharedInstance(settings);
  auto* preset = new ZRNDPresetWrapper();
  CFDataRef archive = CFDataCreate(nullptr, reinterpret_cast<const UInt8*>("settings"), 8);
  preset->setData(archive);
  CFRelease(archive);

  struct Case {
    const char* name;
    int32_t failure;  // 0: the settings render
  };
  const Case cases[] = {{"the renderer fails", kZRNotSupportedErr}, {"the settings render", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings->installPresetProcessor(new GreenPresetProcessor(c.failure));
    KLDoc* doc = redOverBlue();
    const QString file = path("edited.tif");
    {
      QFile original(file);
      ASSERT_TRUE(original.open(QIODevice::WriteOnly));
      original.write("the photo as it was");
    }
    zrtest::LogCapture log;
    const int32_t answer = doc->save(file, kZRImageFormatTIFF, 90, false, preset, nullptr);
    if (c.failure != 0) {
      EXPECT_EQ(c.failure, answer);
      EXPECT_EQ(QByteArray("the photo as it was"), fileBytes(file));
      EXPECT_EQ(1, doc->dirty());
      EXPECT_NE(file, doc->docPath());
      continue;
    }
    ASSERT_EQ(0, answer) << log.all();
    EXPECT_EQ(0, doc->dirty());
    __ZRDoc* written = readBack(file);
    ASSERT_NE(nullptr, written);
    __ZRImage* pixels = ZRDocGetCompositeImage(written);
    if (pixels == nullptr && ZRDocGetLayerCount(written) > 0) pixels = ZRLayerGetImage(ZRDocGetLayerAtIndex(written, 0));
    ASSERT_NE(nullptr, pixels);
    // The settings' pixels were written where red was before.
    const std::vector<float> pixel = pixelAt(pixels, 2, 2);
    EXPECT_GT(pixel[1], pixel[0] + 0.5f);
    ZRDocRelease(written);
  }
  preset->Release();
  ZRNDService::setSharedInstance(nullptr);
  settings->Release();
}

}  // namespace
