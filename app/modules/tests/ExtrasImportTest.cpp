// The extras import job run directly on the test's thread: output names and formats by
// kind, one free name for a file and its small copy, the 512-pixel small copy, files that
// are refused, preset copies, and a cancel in the middle of a list.
#include "AppTestSupport.h"
#include "DocTestSupport.h"

#include "KLAssetImportJob.h"

#include <ZRCore/ZRProgress.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <tiffio.h>

#include <vector>

namespace {

// Runs the import job by calling Run() directly, so its counters and the written files can be
// checked as soon as the call returns. Each test makes its source files in a temporary folder,
// points a job at a category folder and, where wanted, at a folder for small copies, and compares
// what arrived there. A test owns the job it makes and gives it up with Release().
class extras_import : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    ASSERT_TRUE(mDir.isValid());
    sources = mDir.path() + "/sources";
    category = mDir.path() + "/Cat";
    small = category + "/Small";
    // Only the source folder is made here; the category folder and the one for small copies are
    // left for the job to create.
    QDir().mkpath(sources);
  }

  // An RGB file of the depth (with a transparency channel) in the format.
  QString makeFile(const QString& name, int width, int height, int32_t depth, ZRImageFormatType format,
                   ZRColorSpaceType space = kZRColorSpaceRGB) {
    // The layer is half transparent, so the file passes the transparency check for borders.
    __ZRDoc* doc = doctest::makeLayeredDoc(width, height, depth, {{"layer", {0.2f, 0.5f, 0.8f, 0.5f}}}, space);
    const QString path = sources + "/" + name;
    doctest::writeDoc(doc, path, format);
    ZRDocRelease(doc);
    return path;
  }

  // A 32-bit floating-point RGB TIFF (the document library writes none).
  QString makeFloatTiff(const QString& name) {
    const QString path = sources + "/" + name;
    // libtiff takes the path as bytes, so the name goes through Qt's file name encoding.
    TIFF* tiff = TIFFOpen(QFile::encodeName(path).constData(), "w");
    EXPECT_NE(nullptr, tiff);
    // EXPECT does not end the function, so the null handle has to be caught before it is used.
    if (tiff == nullptr) return path;
    const uint32_t width = 8;
    // TIFFSetField is variadic and converts nothing, so the width and the other 32-bit values are
    // passed as unsigned.
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, 8u);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 32);
    // Without this tag a reader takes the 32-bit samples for unsigned integers, and the file would
    // no longer be a floating-point one.
    TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_IEEEFP);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 8u);
    // One row of 8 pixels with 3 interleaved samples, 24 floats in all, written eight times.
    std::vector<float> row(width * 3, 0.5f);
    for (uint32_t y = 0; y < 8; ++y) TIFFWriteScanline(tiff, row.data(), y, 0);
    TIFFClose(tiff);
    return path;
  }

  // The image format has no alpha channel, so the saved PNG has none either: refused as a border,
  // fine as a background.
  QString makeOpaquePNG(const QString& name, int width, int height) {
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(Qt::red);
    const QString path = sources + "/" + name;
    EXPECT_TRUE(image.save(path));
    return path;
  }

  // The first target folder takes the full-size files and the second the small copies; with a
  // single folder no small copies are asked for. The caller has to release the job.
  KLAssetImportJob* makeJob(KLAssetImportJob::Mode mode, const QStringList& files, bool withSmall = true) {
    auto* job = new KLAssetImportJob();
    job->mode = mode;
    job->files = files;
    job->targetFolders = withSmall ? QStringList{category, small} : QStringList{category};
    return job;
  }

  // Lists files only, so the Small folder inside the category does not appear. A space sorts
  // before a full stop, which puts "photo 1.jpg" ahead of "photo.jpg". A folder that does not
  // exist gives an empty list.
  static QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
  }

  QTemporaryDir mDir;
  QString sources;
  QString category;
  QString small;
};

TEST_F(extras_import, ATextureAndItsSmallCopyShareOneFreeName) {
  const QString tif = makeFile("photo.tif", 64, 32, 8, 3);
  // The same file twice: the first takes "photo", the second finds that name in use and becomes
  // "photo 1" in both folders. Image mode turns the TIFF into a JPEG.
  KLAssetImportJob* job = makeJob(KLAssetImportJob::kModeImages, {tif, tif});
  EXPECT_EQ(0, job->Run());
  EXPECT_EQ(2, job->processedCount());
  EXPECT_EQ(0, job->errorCount());
  EXPECT_EQ(QStringList({"photo 1.jpg", "photo.jpg"}), entries(category));
  EXPECT_EQ(QStringList({"photo 1.jpg", "photo.jpg"}), entries(small));
  // Looks at the content as well as the suffix, so a TIFF merely renamed to .jpg would not pass.
  EXPECT_EQ(QByteArray("jpeg"), QImageReader(category + "/photo.jpg").format());
  job->Release();

  // A small copy left without its full-size file still keeps the name taken in both.
  QFile::remove(category + "/photo.jpg");
  QFile::remove(category + "/photo 1.jpg");
  // Leaves only "photo.jpg" among the small copies. The next import finds "photo" taken there and
  // "photo 1" free in both folders.
  QFile::remove(small + "/photo 1.jpg");
  job = makeJob(KLAssetImportJob::kModeImages, {tif});
  EXPECT_EQ(0, job->Run());
  EXPECT_EQ(QStringList({"photo 1.jpg"}), entries(category));
  EXPECT_EQ(QStringList({"photo 1.jpg", "photo.jpg"}), entries(small));
  job->Release();
}

// The small copy is scaled up as well as down: 2000 x 1000 becomes 512 x 256, and so does 100 x
// 50. In the upright file the height is the longer side, so 300 x 600 gives 256 x 512. The
// full-size file keeps its own size.
TEST_F(extras_import, SmallCopiesHaveA512PixelLongerSide) {
  const struct {
    const char* name;
    int width;
    int height;
    int32_t depth;
    QSize small;
  } cases[] = {{"wide.png", 2000, 1000, 8, {512, 256}},
               {"tiny.png", 100, 50, 8, {512, 256}},
               {"tall.png", 300, 600, 16, {256, 512}}};
  for (const auto& c : cases) {
    const QString file = makeFile(c.name, c.width, c.height, c.depth, 8);
    KLAssetImportJob* job = makeJob(KLAssetImportJob::kModeBorders, {file});
    EXPECT_EQ(0, job->Run());
    EXPECT_EQ(0, job->errorCount()) << c.name;
    const QImage full(category + "/" + c.name);
    const QImage copy(small + "/" + c.name);
    EXPECT_EQ(QSize(c.width, c.height), full.size()) << c.name;
    EXPECT_EQ(c.small, copy.size()) << c.name;
    EXPECT_TRUE(copy.hasAlphaChannel()) << c.name;
    job->Release();
  }
}

TEST_F(extras_import, FilesThatAreNotRGB8Or16OrBordersWithoutTransparencyAreRefused) {
  QImage grey(20, 20, QImage::Format_Grayscale8);
  grey.fill(100);
  const QString greyFile = sources + "/grey.png";
  ASSERT_TRUE(grey.save(greyFile));
  // The sources are written while this table is built, from top to bottom, so the last row can
  // reuse the opaque file made by the row before it. That file is refused as a border and accepted
  // as a background, so only the transparency rule separates the two.
  const struct {
    QString file;
    KLAssetImportJob::Mode mode;
    bool imported;
  } cases[] = {
      {makeFile("cmyk.tif", 20, 20, 8, 3, kZRColorSpaceCMYK), KLAssetImportJob::kModeImages, false},
      {greyFile, KLAssetImportJob::kModeImages, false},
      {makeFloatTiff("float.tif"), KLAssetImportJob::kModeImages, false},
      {makeOpaquePNG("opaque.png", 20, 20), KLAssetImportJob::kModeBorders, false},
      {sources + "/opaque.png", KLAssetImportJob::kModeImages, true},  // a background needs no transparency
  };
  for (const auto& c : cases) {
    // Cleared for each case because the number of files is compared; an earlier import would
    // otherwise be counted again.
    QDir(category).removeRecursively();
    KLAssetImportJob* job = makeJob(c.mode, {c.file}, c.mode == KLAssetImportJob::kModeBorders);
    job->Run();
    // A refused file counts as processed and as an error.
    EXPECT_EQ(1, job->processedCount()) << c.file.toStdString();
    EXPECT_EQ(c.imported ? 0 : 1, job->errorCount()) << c.file.toStdString();
    EXPECT_EQ(c.imported ? 1 : 0, entries(category).size()) << c.file.toStdString();
    job->Release();
  }
}

TEST_F(extras_import, UnreadableFilesCountAsErrorsAndTheRestIsImported) {
  const QString broken = sources + "/broken.png";
  QFile file(broken);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // Begins like a PNG and has the right suffix, but holds no image, so the failure comes from
  // reading it. The file stands first in the list to show that the job carries on afterwards.
  file.write("\x89PNG not really");
  file.close();
  const QString good = makeFile("good.png", 16, 16, 8, 8);
  KLAssetImportJob* job = makeJob(KLAssetImportJob::kModeBorders, {broken, good});
  job->Run();
  EXPECT_EQ(2, job->processedCount());
  EXPECT_EQ(1, job->errorCount());
  // The broken file leaves nothing behind in either folder, not even an empty file.
  EXPECT_EQ(QStringList({"good.png"}), entries(category));
  EXPECT_EQ(QStringList({"good.png"}), entries(small));
  job->Release();
}

TEST_F(extras_import, PresetsAreCopiedUnderAFreeNameAndAJobWithoutAKindImportsNothing) {
  const QString preset = sources + "/Poster.ZRResize";
  QFile file(preset);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("<plist/>");
  file.close();
  QDir().mkpath(category);
  // Takes the preset's name in advance, which forces the import to "Poster 1". The folder is made
  // first because QFile::copy creates none.
  QFile::copy(preset, category + "/Poster.ZRResize");
  KLAssetImportJob* job = makeJob(KLAssetImportJob::kModePresets, {preset}, false);
  job->Run();
  EXPECT_EQ(0, job->errorCount());
  EXPECT_EQ(QStringList({"Poster 1.ZRResize", "Poster.ZRResize"}), entries(category));
  EXPECT_EQ(0, job->imageFormat());
  job->Release();

  // Without a kind the job ends with 1005. The failure counts as one error though no file was
  // processed, and the two files already in the category stay as they are.
  job = makeJob(KLAssetImportJob::kModeNone, {preset});
  EXPECT_EQ(1005, job->Run());
  EXPECT_EQ(0, job->processedCount());
  EXPECT_EQ(1, job->errorCount());
  EXPECT_EQ(2, entries(category).size());
  job->Release();
}

// The window's progress answers 1007 from the first report made while the second file is
// being read or written, as the progress window does once Cancel was pressed.
int32_t cancelDuringSecondFile(__ZRProgress* progress, ZRProgressCmdType command) {
  CFStringRef title = ZRProgressGetTitle(progress);
  // The number in the title counts the files already done, so "(1 of 3)" is up while the second is
  // being worked on. The title may be null.
  const bool second = title && CFStringFind(title, CFSTR("(1 of 3)"), 0).location != kCFNotFound;
  // Keeps answering 1007 once the progress is marked as cancelled, even if the title changes.
  // Other commands get 0 and go on.
  if (command == kZRProgressCmdUpdateStage && (second || ZRProgressGetCancel(progress))) return 1007;
  return 0;
}

TEST_F(extras_import, ACancelDuringTheSecondOfThreeFilesKeepsTheFirstOnly) {
  const QStringList files = {makeFile("one.png", 300, 300, 8, 8), makeFile("two.png", 300, 300, 8, 8),
                             makeFile("three.png", 300, 300, 8, 8)};
  __ZRProgress* window = ZRProgressCreate();
  ZRProgressSetCB(window, &cancelDuringSecondFile, nullptr);
  KLAssetImportJob* job = makeJob(KLAssetImportJob::kModeBorders, files);
  job->setProgress(window);
  job->Run();
  // The interrupted file is neither processed nor an error, and nothing of it remains in the
  // category or among the small copies. The third is not started.
  EXPECT_EQ(1, job->processedCount());
  EXPECT_EQ(0, job->errorCount());
  EXPECT_EQ(QStringList({"one.png"}), entries(category));
  EXPECT_EQ(QStringList({"one.png"}), entries(small));
  // The job goes first, so the progress object outlives its user.
  job->Release();
  ZRProgressRelease(window);
}

}  // namespace
