// Sharing: the share job renders photo files, open documents and a module's picture as
// JPEG files in the share folder, names the sources that fail and deletes its files when it
// goes; the main window's share button offers the share manager's services, runs the job
// behind the progress window, hands the files to the chosen service and follows its outcome.
// The service is the test kit's, which records what it is handed.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"
#include "BRController.h"
#include "BRGridController.h"
#include "BRPlugin.h"
#include "DocTestSupport.h"
#include "EditingTestSupport.h"
#include "KLDoc.h"
#include "KLDocMgr.h"
#include "KLEmitter.h"
#include "KLPlugin.h"
#include "KLMainWindow.h"
#include "KLPluginMgr.h"
#include "KLSettings.h"
#include "KLShareCtrlr.h"
#include "KLShareImage.h"
#include "KLShareJob.h"
#include "KLShutdownCmd.h"

#include <HBX/HBXPluginInfo.h>
#include <HBX/HBXPluginInterface.h>
#include <HBX/HBXShareManager.h>
#include <TestKit/FakeShareService.h>
#include <ZRAppKit/ZRAlertAnswerer.h>
#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRProduct.h>
#include <ZRCore/ZRProgress.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRWidgets/MavrelModuleButton.h>
#include <ZRWidgets/MavrelProgress.h>
#include <ZRWidgets/MavrelVToolbar.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>
#include <vector>

namespace {

using apptest::waitUntil;

// The function-local static runs the lambda on the first call in the process and makes later calls
// free, so both fixtures can call this from SetUp for each test. They do so after apptest::App().
void startServicesOnce() {
  static const bool started = [] {
    EXPECT_EQ(0, ZRColorProfileInitialize(ZRProductGetProduct(kZRProductKestinPhotoTessary)));
    EXPECT_EQ(0, edittest::RegisterStackModelOnce());
    // Named profiles (the Adobe RGB (1998) of a copy opened into layers) carry a display
    // cube, made from the monitor's profile, as the running program has one.
    __ZRColorProfile* srgb = ZRColorProfileCreateStandard(kZRColorProfileSRGB);
    CFDataRef monitor = ZRColorProfileGetICCData(srgb);
    EXPECT_EQ(0, ZRColorProfileSetMonitorICCProfile(monitor));
    CFRelease(monitor);
    ZRColorProfileRelease(srgb);
    return true;
  }();
  (void)started;
}

// QImage::save picks the file format from the suffix in the path, so one helper writes JPEG and
// PNG fixtures. It returns the path so that a call can be nested in addImageSource. The colour is
// uniform because JPEG is lossy: a flat picture keeps its colour to within the few steps near()
// allows.
QString write8Bit(const QString& path, QRgb color, QImage::Format format = QImage::Format_RGB32,
                 QSize size = QSize(40, 30)) {
  QImage picture(size, format);
  picture.fill(color);
  EXPECT_TRUE(picture.save(path)) << path.toStdString();
  return path;
}

// A 16-bit TIFF written by the document library, one colour all over (channel values 0..1).
QString write16Bit(const QString& path, float r, float g, float b) {
  // The document is needed just long enough to write the file, so it is released here and the test
  // works from the TIFF alone.
  __ZRDoc* doc = doctest::makeLayeredDoc(40, 30, 16, {{"photo", {r, g, b, 1}}});
  doctest::writeDoc(doc, path, kZRImageFormatTIFF);
  ZRDocRelease(doc);
  return path;
}

// The colour at the centre of a JPEG, decoded by Qt's own reader.
QRgb centreOf(const QByteArray& jpeg) {
  // Bytes that do not decode give 0, which near() reads as black, far from the colours the tests
  // look for, so a broken JPEG fails the comparison instead of crashing it.
  QImage picture = QImage::fromData(jpeg, "JPEG");
  return picture.isNull() ? 0 : picture.pixel(picture.width() / 2, picture.height() / 2);
}

// Compares channel by channel and ignores alpha. The tolerance absorbs JPEG loss and the rounding
// of float colours: 0.3 * 255 is 76.5, so both 76 and 77 pass against a wanted 77.
bool near(QRgb actual, QRgb wanted, int tolerance = 4) {
  return std::abs(qRed(actual) - qRed(wanted)) <= tolerance && std::abs(qGreen(actual) - qGreen(wanted)) <= tolerance &&
         std::abs(qBlue(actual) - qBlue(wanted)) <= tolerance;
}

std::string rgbText(QRgb c) { return QStringLiteral("(%1,%2,%3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c)).toStdString(); }

// What the JPEG's segments say: the sample precision of its frame, whether every
// quantisation value is 1 (quality 100) and its density.
struct JpegFacts {
  // The defaults are values a good file cannot give, so a missing segment fails the test. The
  // density unit starts at -1 because 0 is a valid JFIF unit, meaning a bare aspect ratio.
  int precision = 0;
  bool allQuantOne = false;
  int densityUnit = -1;
  int densityX = 0;
  int densityY = 0;
};

// Walks the marker segments from offset 2, just past the two-byte start-of-image marker, and
// gathers facts until the scan data begins. It reads the bytes directly because QImage does not
// report the quantisation tables or the sample precision.
JpegFacts factsOf(const QByteArray& jpeg) {
  JpegFacts facts;
  bool anyTable = false;
  bool allOne = true;
  int at = 2;
  auto byte = [&](int i) { return static_cast<uint8_t>(jpeg.at(i)); };
  // Four bytes must remain, two for the marker and two for the length, before either is read. A
  // byte other than 0xFF where a marker should stand ends the walk with what was found so far.
  while (at + 4 <= jpeg.size() && byte(at) == 0xFF) {
    const uint8_t marker = byte(at + 1);
    // The length is big-endian and counts its own two bytes but not the marker, hence the step of
    // 2 + length at the loop's end. A segment at offset 2 with length 16 is followed by the next
    // one at 20.
    const int length = byte(at + 2) << 8 | byte(at + 3);
    const int body = at + 4;
    // Entropy-coded data follows the start-of-scan segment and has no lengths to step by, so the
    // walk must stop here.
    if (marker == 0xDA) break;
    // The identifier is compared with an explicit length of 5 so that its closing NUL counts. A
    // length of 14 leaves 12 body bytes, indexes 0 to 11, which is just enough for the last
    // density byte read below.
    if (marker == 0xE0 && length >= 14 && jpeg.mid(body, 5) == QByteArray("JFIF\0", 5)) {
      facts.densityUnit = byte(body + 7);
      facts.densityX = byte(body + 8) << 8 | byte(body + 9);
      facts.densityY = byte(body + 10) << 8 | byte(body + 11);
    } else if (marker == 0xDB) {
      // One segment may hold several tables back to back, so the loop runs to the segment's end at
      // at + 2 + length rather than reading a single table.
      for (int table = body; table < at + 2 + length;) {
        // The high half of a table's first byte gives the entry size. With 8-bit entries a table
        // takes 1 + 64 = 65 bytes, with 16-bit entries 1 + 128 = 129.
        const bool wide = (byte(table) >> 4) != 0;
        for (int i = 0; i < 64; ++i) {
          const int value = wide ? (byte(table + 1 + 2 * i) << 8 | byte(table + 2 + 2 * i)) : byte(table + 1 + i);
          allOne = allOne && value == 1;
        }
        anyTable = true;
        table += 1 + (wide ? 128 : 64);
      }
    } else if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
      // These are the baseline, extended and progressive frame headers, and the first byte of
      // their body is the number of bits per sample.
      facts.precision = byte(body);
    }
    at += 2 + length;
  }
  // Without anyTable, a file that has no quantisation table would count as all ones, since allOne
  // starts out true.
  facts.allQuantOne = anyTable && allOne;
  return facts;
}

QByteArray readAll(const QUrl& url) { return apptest::readFile(url.toLocalFile()); }

// exiv2 itself, on a file: its output, trimmed.
QString exiv2(const QStringList& arguments) {
  // waitForFinished also returns false when the tool could not be started, so a machine without
  // exiv2 yields the marker text and fails the comparison. Just the standard output is returned;
  // error messages do not show up in it.
  QProcess tool;
  tool.start(QStringLiteral("/usr/bin/exiv2"), arguments);
  if (!tool.waitForFinished(30000)) return QStringLiteral("<exiv2 did not finish>");
  return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

// A module whose picture is one colour; it notes where it was asked.
class ColourModule : public HBXPluginInterface {
 public:
  int32_t info(HBXPluginInfo& info) override {
    info.pluginID = QStringLiteral("com.example.colour");
    return 0;
  }
  ZRSize canvasSize() override { return ZRSize{24, 16}; }
  // Both notes are taken before the failure is returned, so a test can check the thread and the
  // display mode of a call that gives no picture as well.
  int32_t createCompositeImage(bool, __ZRImage** image, __ZRColorProfile** profile, ZRSize& size,
                               __ZRProgress*) override {
    // The flag is raised and not cleared again, so one call from another thread is enough to fail
    // the test.
    if (QThread::currentThread() != qApp->thread()) offMainThread = true;
    // The tests of the job alone have no main window, in which case modeSeen keeps its initial 0.
    if (KLMainWindow::sInstance != nullptr) modeSeen = KLMainWindow::sInstance->host()->displayMode();
    if (fail) return kZRNotSupportedErr;
    EXPECT_EQ(0, ZRImageCreateWithParams2(ZRRect{0, 0, 24, 16}, 8, 4, kZRColorSpaceRGB, 1, kZRImageDataSourceTiled, image));
    // As 8-bit values this is about (26, 51, 230), since 0.1 * 255 = 25.5, 0.2 * 255 = 51 and 0.9
    // * 255 = 229.5. The first job test looks for that colour.
    const float blue[4] = {0.1f, 0.2f, 0.9f, 1};
    ZRImageFillColor(*image, blue, 0, 3);
    *profile = ZRColorProfileCreateStandard(kZRColorProfileSRGB);
    size = ZRSize{24, 16};
    return 0;
  }
  // Set by a test before the job starts; createCompositeImage then returns an error and leaves its
  // output arguments unwritten.
  bool fail = false;
  bool offMainThread = false;
  ZRPreviewDisplayMode modeSeen = 0;
};

// The application object, made before the members that need it.
struct AppFirst {
  // Members are initialised in the order they are declared, before SetUp runs. A fixture must
  // therefore declare this one ahead of RecordingAnswers, whose constructor needs the application.
  AppFirst() { apptest::App(); }
};

// Answers every box and keeps what was asked.
class RecordingAnswers {
 public:
  // Made once the application object exists, which carries the answerer.
  RecordingAnswers() {
    // The callback holds this object's address, so the object must stay where it is for as long as
    // it is installed. Returning 0 at once keeps a message box from blocking the test.
    ZRAlertAnswerer::setAnswerer([this](const ZRAlertRequest& request) {
      requests.push_back(request);
      return 0;
    });
  }
  // An empty function takes the callback away, which would otherwise write into a destroyed object
  // on the next alert.
  ~RecordingAnswers() { ZRAlertAnswerer::setAnswerer({}); }
  // Returns copies, so the result stays valid when more alerts arrive or when a test clears the
  // requests.
  std::vector<ZRAlertRequest> warnings() const {
    std::vector<ZRAlertRequest> found;
    for (const ZRAlertRequest& request : requests)
      if (request.kind == QStringLiteral("warning")) found.push_back(request);
    return found;
  }
  // Public so that a test with several cases can empty it between them and count the alerts of one
  // case alone.
  std::vector<ZRAlertRequest> requests;
};

// Hidden entries and those Qt classes as system ones, such as links whose target is gone, are
// listed too. An empty result therefore means that really nothing is left in the folder.
QStringList shareFolderEntries() {
  return QDir(KLShareImage::getShareTempFolder().text()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                                    QDir::NoDotAndDotDot);
}

// ---- The job on its own -----------------------------------------------------------------------

class bridge_share_job : public ::testing::Test {
 protected:
  // The application comes first, as the services and the job build on it. These tests create no
  // main window, so the share folder is prepared here. A failed ASSERT in SetUp keeps the test
  // body from running.
  void SetUp() override {
    apptest::App();
    apptest::clearProductFiles();
    startServicesOnce();
    ASSERT_TRUE(mDir.isValid());
    ASSERT_EQ(0, KLShareImage::prepareShareTempFolder());
  }
  void TearDown() override {
    // The main window ends the share's progress; without one the test does.
    MavrelProgressMgr* progress = MavrelProgressMgr::sharedInstance();
    // The progress manager is shared by the whole process, so a progress left running would carry
    // over into the next test.
    if (progress->progressRunning()) progress->endProgress();
    QCoreApplication::processEvents();
  }
  // Creates the parent folders but not the file. That lets a test use subfolders such as
  // "a/IMG_1.tif", and also name a file that is meant to be missing.
  QString at(const QString& name) {
    const QString path = mDir.path() + QLatin1Char('/') + name;
    QDir().mkpath(QFileInfo(path).path());
    return path;
  }
  // Runs the job to its end, as its thread reports it.
  void runToEnd(KLShareJob& job) {
    // The wait turns the event loop, which the job needs because a module's picture is made on the
    // main thread while the job's own thread works. A failed wait leaves this helper only; the
    // calling test carries on with its own checks.
    job.startShare(nullptr);
    ASSERT_TRUE(waitUntil([&] { return job.isDone() && job.isFinished(); }));
    QCoreApplication::processEvents();  // the failure message, if any
  }

  // Destruction runs in reverse order: the answerer is removed first, and the temporary folder
  // with the fixtures goes last.
  QTemporaryDir mDir;
  AppFirst mAppFirst;
  RecordingAnswers mAnswers;
};

// Covers the three overloads of addImageSource in one job: a file path, an open document and a
// module. Each source has its own colour and size, so a mix-up in the order of the results would
// show.
TEST_F(bridge_share_job, EverySourceKindBecomesAJpegOfItsOwnPixels) {
  const QString photo = write8Bit(at("photo.jpg"), qRgb(200, 40, 30));
  __ZRDoc* native = doctest::makeLayeredDoc(32, 20, 8, {{"layer", {0.2f, 0.8f, 0.3f, 1}}});
  auto* doc = new KLDoc(apptest::context());
  ASSERT_EQ(0, doc->loadNativeDoc(native, kKLDocLoadFile, 0, kHBXPreviewerNone, false));
  ZRDocRelease(native);
  // Declared before the job, so it is destroyed after it; the job is given the bare address of
  // this module.
  ColourModule module;

  KLShareJob job(apptest::context(), HBXShareManager::sharedInstance());
  job.addImageSource(ZRQtPath(photo));
  job.addImageSource(doc);
  job.addImageSource(&module);
  doc->Release();  // the job's task holds the document
  runToEnd(job);

  const QList<QUrl> urls = job.getImagesToShare();
  ASSERT_EQ(3, urls.size());
  // The document's floats become 0.2 * 255 = 51, 0.8 * 255 = 204 and 0.3 * 255 = 76.5, taken as
  // 77. The rows stand in the order in which the sources were added, which is the order of the
  // returned URLs.
  const struct {
    QRgb colour;
    QSize size;
  } wanted[] = {{qRgb(200, 40, 30), {40, 30}}, {qRgb(51, 204, 77), {32, 20}}, {qRgb(26, 51, 230), {24, 16}}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    ASSERT_FALSE(urls[i].isEmpty());
    EXPECT_EQ(KLShareImage::getShareTempFolder().text(), QFileInfo(urls[i].toLocalFile()).path());
    const QByteArray jpeg = readAll(urls[i]);
    EXPECT_EQ(wanted[i].size, QImage::fromData(jpeg, "JPEG").size());
    EXPECT_TRUE(near(centreOf(jpeg), wanted[i].colour)) << rgbText(centreOf(jpeg));
  }
  EXPECT_EQ(QStringLiteral("photo.jpg"), QFileInfo(urls[0].toLocalFile()).fileName());
  EXPECT_FALSE(module.offMainThread) << "the module's picture is made on the main thread";
  EXPECT_EQ(qApp->thread(), KLEmitter::getSharedInstance()->thread())
      << "the hub the job announces on stays on the main thread, whoever made it";
  EXPECT_TRUE(job.errorImagePaths().isEmpty());
  EXPECT_TRUE(mAnswers.warnings().empty());
}

TEST_F(bridge_share_job, ThePhotosMetadataGoesWithItsJpeg) {
  const QString photo = write8Bit(at("tagged.jpg"), qRgb(120, 120, 120));
  // An empty output is taken to mean that the tags were written; the check of the photo itself
  // further down confirms it.
  ASSERT_EQ(QString(), exiv2({QStringLiteral("-q"), QStringLiteral("-M"), QStringLiteral("set Exif.Image.Artist Ada Lovelace"),
                              QStringLiteral("-M"), QStringLiteral("set Exif.Image.Model Snapper 5"), photo}));
  KLShareJob job(apptest::context(), HBXShareManager::sharedInstance());
  job.addImageSource(ZRQtPath(photo));
  runToEnd(job);
  // value(0) gives an empty URL when the list is empty, so a job without results fails the next
  // assertion instead of reading out of range.
  const QString shared = job.getImagesToShare().value(0).toLocalFile();
  ASSERT_FALSE(shared.isEmpty());
  const struct {
    const char* key;
    const char* value;
  } tags[] = {{"Exif.Image.Artist", "Ada Lovelace"}, {"Exif.Image.Model", "Snapper 5"}};
  for (const auto& tag : tags) {
    // With -K and -Pv the tool prints the bare value of one key, so its trimmed output can be
    // compared directly.
    const QStringList read{QStringLiteral("-q"), QStringLiteral("-K"), QString::fromLatin1(tag.key), QStringLiteral("-Pv")};
    ASSERT_EQ(QString::fromLatin1(tag.value), exiv2(read + QStringList{photo})) << "the fixture carries it";
    EXPECT_EQ(QString::fromLatin1(tag.value), exiv2(read + QStringList{shared})) << tag.key;
  }
}

TEST_F(bridge_share_job, TwoPhotosOfOneNameGetTwoFilesAnd16BitsComeOutAs8BitQuality100At300Ppi) {
  const QString deep = write16Bit(at("a/IMG_1.tif"), 0.25f, 0.5f, 0.75f);
  const QString flat = write8Bit(at("b/IMG_1.jpg"), qRgb(10, 150, 250));
  // Held by pointer so that the job can be destroyed in the middle of the test, while the folder
  // is still there to be looked at.
  auto job = std::make_unique<KLShareJob>(apptest::context(), HBXShareManager::sharedInstance());
  job->addImageSource(ZRQtPath(deep));
  job->addImageSource(ZRQtPath(flat));
  runToEnd(*job);

  const QList<QUrl> urls = job->getImagesToShare();
  ASSERT_EQ(2, urls.size());
  EXPECT_EQ(QStringLiteral("IMG_1.jpg"), QFileInfo(urls[0].toLocalFile()).fileName());
  // Both sources map to IMG_1.jpg once their suffix is replaced. The first in the list gets the
  // name, and the second gets " 1" put before the suffix.
  EXPECT_EQ(QStringLiteral("IMG_1 1.jpg"), QFileInfo(urls[1].toLocalFile()).fileName()) << "the later one keeps its own file";
  const QByteArray first = readAll(urls[0]);
  // 0.25, 0.5 and 0.75 of 255 are 63.75, 127.5 and 191.25, hence 64, 128 and 191.
  EXPECT_TRUE(near(centreOf(first), qRgb(64, 128, 191))) << rgbText(centreOf(first));
  EXPECT_TRUE(near(centreOf(readAll(urls[1])), qRgb(10, 150, 250))) << rgbText(centreOf(readAll(urls[1])));
  const JpegFacts facts = factsOf(first);
  EXPECT_EQ(8, facts.precision);
  EXPECT_TRUE(facts.allQuantOne) << "quality 100";
  EXPECT_EQ(1, facts.densityUnit) << "pixels per inch";
  EXPECT_EQ(300, facts.densityX);
  EXPECT_EQ(300, facts.densityY);

  // The files go with the job.
  EXPECT_EQ(2, shareFolderEntries().size());
  // Destroying the job deletes its files. Whoever hands out the URLs must keep the job alive until
  // the receiver has read them.
  job.reset();
  EXPECT_TRUE(shareFolderEntries().isEmpty()) << shareFolderEntries().join(QLatin1Char(' ')).toStdString();
}

// Four sources fail in different ways: content that does not decode, no file at all, a CMYK
// picture and a module that returns an error. The good photo comes last to show that earlier
// failures do not stop the job.
TEST_F(bridge_share_job, SourcesThatGiveNoPictureAreNamedAndLeftOut) {
  const QString broken = at("broken.jpg");
  {
    // The inner scope closes the file, which flushes it to disk before the job opens it.
    QFile out(broken);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("this is not a JPEG");
  }
  const QString cmyk = at("cmyk.tif");
  {
    __ZRDoc* doc = doctest::makeLayeredDoc(20, 10, 8, {{"ink", {0.1f, 0.2f, 0.3f, 1}}}, kZRColorSpaceCMYK);
    doctest::writeDoc(doc, cmyk, kZRImageFormatTIFF);
    ZRDocRelease(doc);
  }
  const QString good = write8Bit(at("good.png"), qRgb(0, 200, 0));
  ColourModule failing;
  failing.fail = true;

  KLShareJob job(apptest::context(), HBXShareManager::sharedInstance());
  job.addImageSource(ZRQtPath(broken));
  job.addImageSource(ZRQtPath(at("missing.jpg")));
  job.addImageSource(ZRQtPath(cmyk));
  job.addImageSource(&failing);
  job.addImageSource(ZRQtPath(good));
  runToEnd(job);

  const QList<QUrl> urls = job.getImagesToShare();
  // The list keeps one slot per source, with an empty URL for a failure, so an index still
  // identifies its source. Callers have to skip the empty entries before handing the list on.
  ASSERT_EQ(5, urls.size());
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(urls[i].isEmpty()) << i;
  EXPECT_EQ(QStringLiteral("good.jpg"), QFileInfo(urls[4].toLocalFile()).fileName());
  EXPECT_EQ(QStringList{QStringLiteral("good.jpg")}, shareFolderEntries()) << "nothing of the failed sources is left";
  QStringList failed;
  for (const ZRQtPath& path : job.errorImagePaths()) failed << path.filename();
  // A module has no file name, so its failure appears under the plain name "Image".
  EXPECT_EQ(QStringList({"broken.jpg", "missing.jpg", "cmyk.tif", "Image"}), failed);
  const auto warnings = mAnswers.warnings();
  // All failures are gathered into one box at the end rather than reported one by one. The wording
  // is plural here; the test with a single failed photo expects "image".
  ASSERT_EQ(1u, warnings.size());
  EXPECT_EQ(QStringLiteral("Unable to share the following images: broken.jpg\nmissing.jpg\ncmyk.tif\nImage\n"),
            warnings[0].text);
}

TEST_F(bridge_share_job, TheProgressCountsPicturesAndCannotBeCancelled) {
  MavrelProgressMgr* progress = MavrelProgressMgr::sharedInstance();
  const int delay = progress->delay();
  KLShareJob job(apptest::context(), HBXShareManager::sharedInstance());
  job.addImageSource(ZRQtPath(write8Bit(at("one.jpg"), qRgb(1, 2, 3))));
  job.addImageSource(ZRQtPath(write8Bit(at("two.jpg"), qRgb(4, 5, 6))));
  job.startShare(nullptr);
  // Checked before any event is processed: startShare itself begins the progress, on the calling
  // thread, so a window can be shown before the first picture is ready.
  ASSERT_TRUE(job.progressBegun());
  EXPECT_TRUE(progress->progressRunning());
  EXPECT_FALSE(progress->cancelEnabled());
  EXPECT_EQ(QStringLiteral("Rendering image..."), ZRQtStringUtils::createQStringFromCFStringRef(
                                                      ZRProgressGetStageName(progress->progress())));
  EXPECT_EQ(2, ZRProgressGetStageCount(progress->progress()));
  EXPECT_EQ(delay, progress->delay()) << "the main window, not the job, sets the delay";
  // Both pictures must be finished before the calls below, so that the count they are compared
  // with stands still at 2.
  ASSERT_TRUE(waitUntil([&] { return job.isDone() && job.isFinished(); }));

  // The documents' stages reach the window as the photo's title and the count of
  // finished pictures.
  CFStringRef title = CFSTR("Preparing: two.jpg");
  ZRProgressSetTitle(job.progressRef(), title);
  // This reports on the job's own progress, as a document being rendered would. The stage name
  // "Reading" must not replace the window's, and the numbers must not replace its count of
  // pictures.
  EXPECT_EQ(0, ZRProgressDoProgressBeginStage(job.progressRef(), 3, CFSTR("Reading"), 50));
  EXPECT_EQ(QStringLiteral("Preparing: two.jpg"),
            ZRQtStringUtils::createQStringFromCFStringRef(ZRProgressGetTitle(progress->progress())));
  EXPECT_EQ(QStringLiteral("Rendering image..."), ZRQtStringUtils::createQStringFromCFStringRef(
                                                      ZRProgressGetStageName(progress->progress())));
  EXPECT_EQ(0, ZRProgressDoProgressUpdateStage(job.progressRef(), 37));
  // The 37 reported just above does not get through: the value stays at the 2 finished pictures,
  // out of 2.
  EXPECT_EQ(2, ZRProgressGetStageValue(progress->progress()));
  EXPECT_EQ(2, ZRProgressGetStageCount(progress->progress()));
}

TEST_F(bridge_share_job, TheShareFolderIsTheOwnersAloneAndStartsEmpty) {
  // SetUp has already prepared the folder once, so it exists here and the call further down meets
  // a folder that is in use.
  const QString folder = KLShareImage::getShareTempFolder().text();
  EXPECT_EQ(QStringLiteral("TempShareFolder"), QFileInfo(folder).fileName());
  // What an earlier run left, a link to a file elsewhere among it.
  const QString outside = write8Bit(at("keep.jpg"), qRgb(1, 1, 1));
  write8Bit(folder + QStringLiteral("/left.jpg"), qRgb(1, 1, 1));
  ASSERT_TRUE(QFile::link(outside, folder + QStringLiteral("/link.jpg")));
  // Opens the folder to other users on purpose, so that the check at the end proves an existing
  // folder is tightened again and not just created with narrow permissions.
  ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                                QFile::ExeOther));
  ASSERT_EQ(0, KLShareImage::prepareShareTempFolder());
  EXPECT_TRUE(shareFolderEntries().isEmpty());
  EXPECT_TRUE(QFileInfo::exists(outside)) << "a link's target is not touched";
  // QFile::permissions also reports the current user's rights in flags of their own. The mask
  // drops those and keeps owner, group and others, of which just the owner's three may be set.
  EXPECT_EQ(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner,
            QFile::permissions(folder) & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                          QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                                          QFile::ExeOther));
}

// ---- The main window's share button ------------------------------------------------------------

class bridge_share : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    apptest::clearProductFiles();
    startServicesOnce();
    ASSERT_TRUE(mDir.isValid());
    // The browser's current folder is compared as text below, so links in the temporary path are
    // resolved first; otherwise the same folder could be spelled in two ways.
    mFolder = QDir(mDir.path()).canonicalPath() + QStringLiteral("/Trip");
    ASSERT_TRUE(QDir().mkpath(mFolder));
    // Large enough that rendering it outlasts the start of the progress window's loop.
    write8Bit(path("a.jpg"), qRgb(220, 30, 40), QImage::Format_RGB32, QSize(3000, 2000));
    {
      QFile out(path("broken.jpg"));
      ASSERT_TRUE(out.open(QIODevice::WriteOnly));
      out.write("this is not a JPEG");
    }
    write8Bit(path("c.png"), qRgb(30, 60, 210));
    // Drops a settings instance left by an earlier test, whose values would otherwise carry over
    // into this window.
    KLSettings::destroySharedInstance();
    // The fixture keeps its own reference next to the manager's use of the service and gives it up
    // in TearDown, so mService stays valid after a test has removed the service from the manager.
    mService = new FakeShareService(QStringLiteral("Test Share"));
    ASSERT_TRUE(HBXShareManager::sharedInstance()->addCustomService(mService));
    mWindow = std::make_unique<KLMainWindow>(apptest::context());
    // The manager is set before initialize(), and the service is registered before both, so the
    // window finds a service from the start.
    mWindow->setShareManager(HBXShareManager::sharedInstance());
    ASSERT_EQ(0, mWindow->initialize());
    mWindow->resize(1200, 800);
    mWindow->show();
    KLPluginMgr::sharedInstance()->switchToDefaultPlugin();
    // Switching the module is queued, so the browser must not be used until no events are pending.
    ASSERT_TRUE(waitUntil([] { return KLPluginMgr::sharedInstance()->pendingEventCount() == 0; }));
    BRController* browse = BRPlugin::sharedInstance()->controller();
    browse->openPath(ZRQtPath(mFolder, true), true);
    // The listing arrives later than the call. All three files count, since the browser lists
    // broken.jpg as well.
    ASSERT_TRUE(waitUntil([&] {
      return browse->currentFolder().text() == mFolder && browse->gridController()->sortedKeys().size() == 3;
    }));
  }
  // The order matters: the service leaves the manager before its reference is dropped, the
  // shutdown steps run while the window still exists, and the settings go last. The delay is reset
  // because the progress manager outlives the test.
  void TearDown() override {
    MavrelProgressMgr::sharedInstance()->setDelay(MavrelProgressMgr::kDefaultDelay);
    HBXShareManager::sharedInstance()->removeCustomService(mService);
    mService->Release();
    KLShutdownCmd command;
    mWindow->addShutdownSteps(command);
    command.execute();
    mWindow.reset();
    KLSettings::destroySharedInstance();
  }
  QString path(const QString& name) const { return mFolder + QLatin1Char('/') + name; }
  // Selects by path and retries until the grid accepts the call and holds as many keys as there
  // are names. An empty list leaves nothing selected. The events processed afterwards let the
  // window react, for example by enabling the share button.
  void select(const QStringList& names) {
    QStringList paths;
    for (const QString& name : names) paths << path(name);
    BRGridController* grid = BRPlugin::sharedInstance()->controller()->gridController();
    ASSERT_TRUE(waitUntil([&] {
      return grid->setBrowserItemsSelectedByPath(paths, kZRSelectionStateSelected, true) &&
             grid->selectionKeys().size() == paths.size();
    }));
    QCoreApplication::processEvents();
  }
  // Opens the share menu as a user does; its entries.
  QList<QAction*> openMenu() {
    // Sending aboutToShow by hand fills the menu without putting a popup on the screen, which
    // would take the input focus.
    emit mWindow->share()->shareMenu()->aboutToShow();
    return mWindow->share()->shareMenu()->actions();
  }
  // Chooses the entry and lets the service's outcome arrive.
  void share(QAction* entry) {
    // The signal's handler runs the whole job and hands the files over before it returns, so
    // callers can check handOvers() straight away. The outcome comes through the event queue; the
    // second round picks up what the first one posted.
    emit mWindow->share()->shareMenu()->triggered(entry);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
  }

  // The window is declared last and so would be destroyed first, though TearDown normally resets
  // it earlier, between the shutdown steps and the settings.
  QTemporaryDir mDir;
  QString mFolder;
  AppFirst mAppFirst;
  RecordingAnswers mAnswers;
  FakeShareService* mService = nullptr;
  std::unique_ptr<KLMainWindow> mWindow;
};

TEST_F(bridge_share, TheBrowserSelectionIsRenderedAndHandedToTheChosenService) {
  MavrelProgressMgr* progress = MavrelProgressMgr::sharedInstance();
  // An unusual value, so that the check at the end can tell a restored delay from the default one.
  progress->setDelay(1234);
  select({QStringLiteral("a.jpg"), QStringLiteral("broken.jpg"), QStringLiteral("c.png")});
  QToolButton* button = mWindow->share()->shareButton();
  ASSERT_NE(nullptr, button);
  EXPECT_FALSE(button->isHidden());
  EXPECT_TRUE(button->isEnabled());
  EXPECT_EQ(QStringLiteral("Sharing..."), button->toolTip());

  const QList<QAction*> entries = openMenu();
  ASSERT_EQ(1, entries.size());
  EXPECT_EQ(QStringLiteral("Test Share"), entries[0]->text());
  EXPECT_FALSE(entries[0]->icon().isNull());
  EXPECT_EQ(QList<int>{3}, mService->questions()) << "asked with as many items as photos are selected";
  {
    mWindow->share()->shareMenu()->popup(button->mapToGlobal(QPoint(0, button->height())));
    QCoreApplication::processEvents();
    // Pictures of the menu and the window are saved when this variable names a folder; without it
    // the test does the same checks and writes nothing.
    const QString out = qEnvironmentVariable("ZR_TEST_OUTPUT");
    if (!out.isEmpty()) {
      mWindow->share()->shareMenu()->grab().save(out + QStringLiteral("/share-menu.png"));
      mWindow->grab().save(out + QStringLiteral("/share-button.png"));
    }
    mWindow->share()->shareMenu()->hide();
  }

  // The progress window shows at once, without a Cancel button.
  // The window is read while it is up: once the share ends it goes, and whether it is gone by
  // the time the warning arrives depends on when deferred deletes run.
  QPointer<MavrelProgress> shown;
  int shownCount = 0;
  bool cancelHiddenWhileShown = false;
  // Owns the look below, so that it never runs after this test's locals are gone.
  QObject lookScope;
  // The lambda runs inside the signal, before the loop goes on. It therefore just notes the window
  // and puts off reading the button to a zero timer, which fires once all slots of the signal are
  // done.
  QMetaObject::Connection watch = QObject::connect(progress, &MavrelProgressMgr::windowShownSignal, [&] {
    ++shownCount;
    shown = qobject_cast<MavrelProgress*>(progress->window());
    // The share hides the button in its own slot on this signal, which runs after this one.
    QTimer::singleShot(0, &lookScope, [&] {
      if (shown) cancelHiddenWhileShown = shown->cancelButton()->isHidden();
    });
  });
  // The popup above sent aboutToShow again, which can rebuild the entries, so the entry is read
  // afresh instead of taken from the earlier list.
  share(mWindow->share()->shareMenu()->actions().value(0));
  // The progress manager outlives this test, and the lambda refers to local variables, so the
  // connection must not stay.
  QObject::disconnect(watch);

  ASSERT_EQ(1, mService->handOvers().size());
  const FakeShareService::HandOver& handed = mService->handOvers()[0];
  EXPECT_EQ(QStringLiteral("#Corvanepics"), handed.caption);
  ASSERT_EQ(2, handed.urls.size()) << "the photo that could not be read is left out";
  EXPECT_EQ(QStringLiteral("a.jpg"), QFileInfo(handed.urls[0].toLocalFile()).fileName());
  EXPECT_EQ(QStringLiteral("c.jpg"), QFileInfo(handed.urls[1].toLocalFile()).fileName());
  // The contents were recorded at the hand-over, so this check does not depend on the files still
  // being in the share folder.
  EXPECT_TRUE(near(centreOf(handed.contents[0]), qRgb(220, 30, 40))) << rgbText(centreOf(handed.contents[0]));
  EXPECT_TRUE(near(centreOf(handed.contents[1]), qRgb(30, 60, 210))) << rgbText(centreOf(handed.contents[1]));
  ASSERT_TRUE(waitUntil([&] { return !mAnswers.warnings().empty(); }));
  EXPECT_EQ(QStringLiteral("Unable to share the following image: broken.jpg\n"), mAnswers.warnings()[0].text);

  EXPECT_EQ(1, shownCount);
  EXPECT_TRUE(cancelHiddenWhileShown);
  EXPECT_EQ(QStringLiteral("Finishing..."),
            ZRQtStringUtils::createQStringFromCFStringRef(ZRProgressGetStageName(progress->progress())));
  // A failed photo counts as done too: three were selected and the value reaches 3, although two
  // files were handed over.
  EXPECT_EQ(3, ZRProgressGetStageValue(progress->progress()));
  EXPECT_FALSE(progress->progressRunning());

  // The service said it shared them: the button is back, so is the delay; the files stay
  // for the service a while and then go with the job.
  EXPECT_FALSE(mWindow->share()->isSharing());
  EXPECT_TRUE(button->isEnabled());
  EXPECT_EQ(1234, progress->delay());
  QTimer* cleanup = mWindow->share()->shareCleanupTimer();
  EXPECT_TRUE(cleanup->isActive());
  EXPECT_EQ(2000, cleanup->interval());
  EXPECT_EQ(2, shareFolderEntries().size());
  // Restarting the timer with no interval spares the test the 2000 ms wait. The files must still
  // be there before this and gone once the job is.
  cleanup->setInterval(0);  // the clock moves on
  cleanup->start();
  ASSERT_TRUE(waitUntil([&] { return mWindow->share()->shareJob() == nullptr; }));
  EXPECT_TRUE(shareFolderEntries().isEmpty());
}

// Success, a picked service and a failure all end the share; with no answer it stays open. The
// open case stands last because it has to be ended by hand. A later case can start while the
// previous job still waits for its clean-up.
TEST_F(bridge_share, TheServicesOutcomeEndsTheShareOneShareAtATime) {
  const struct {
    FakeShareService::Answer answer;
    const char* message;
    bool endsShare;
  } cases[] = {
      {FakeShareService::kAnswerSuccess, "", true},
      {FakeShareService::kAnswerPicked, "", true},
      {FakeShareService::kAnswerFailure, "The service is not reachable.", true},
      {FakeShareService::kAnswerNone, "", false},
  };
  select({QStringLiteral("a.jpg")});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    mAnswers.requests.clear();
    mService->setAnswer(c.answer, QString::fromLatin1(c.message));
    // The service keeps its record over all cases, so each case compares with the count at its
    // start.
    const int before = mService->handOvers().size();
    QAction* entry = openMenu().value(0);
    ASSERT_NE(nullptr, entry);
    share(entry);
    ASSERT_EQ(before + 1, mService->handOvers().size());
    // The three states move together: once a share has ended the button is usable and the clean-up
    // timer runs; while it is open the button is off and the timer is idle.
    EXPECT_EQ(!c.endsShare, mWindow->share()->isSharing());
    EXPECT_EQ(c.endsShare, mWindow->share()->shareButton()->isEnabled());
    EXPECT_EQ(c.endsShare, mWindow->share()->shareCleanupTimer()->isActive());
    const auto warnings = mAnswers.warnings();
    if (c.answer == FakeShareService::kAnswerFailure) {
      ASSERT_EQ(1u, warnings.size());
      EXPECT_EQ(QString(), warnings[0].title);
      EXPECT_EQ(QString::fromLatin1(c.message), warnings[0].text);
    } else {
      EXPECT_TRUE(warnings.empty());
    }
    if (!c.endsShare) {
      // A second choice while the first share waits for its service changes nothing.
      KLShareJob* job = mWindow->share()->shareJob();
      // The handler has to return without a second hand-over and without replacing the job, whose
      // files the first service may still be reading.
      share(entry);
      EXPECT_EQ(before + 1, mService->handOvers().size());
      EXPECT_EQ(job, mWindow->share()->shareJob());
      // Reports the outcome the service withheld, so that the window is not taken down in the
      // middle of a share.
      HBXShareManager::sharedInstance()->reportSuccess();
      ASSERT_TRUE(waitUntil([&] { return !mWindow->share()->isSharing(); }));
    }
  }
}

TEST_F(bridge_share, TheLayersModulesDocumentIsShared) {
  // The photo is selected before the switch, as the layers module opens the browser's selection.
  select({QStringLiteral("c.png")});
  MavrelModuleButton* layers = nullptr;
  for (QAbstractButton* b : mWindow->moduleToolbar()->buttons()) {
    auto* module = qobject_cast<MavrelModuleButton*>(b);
    // Several buttons may belong to one plug-in and differ by personality; the one wanted here has
    // none.
    if (module != nullptr && module->personalityID().isEmpty() &&
        module->pluginID() == ZRQtStringUtils::createQStringFromCFStringRef(kZRHBXPluginIDKestinLayers))
      layers = module;
  }
  ASSERT_NE(nullptr, layers);
  layers->click();
  // The click returns before the module is ready. The wait covers the switch itself, the queued
  // events and the document, which must be open before it can be shared.
  ASSERT_TRUE(waitUntil([] {
    KLPlugin* current = KLPluginMgr::sharedInstance()->currentPlugin();
    return current != nullptr && current->isLayers() && KLPluginMgr::sharedInstance()->pendingEventCount() == 0 &&
           apptest::services().docMgr().current() != nullptr;
  }));
  KLDoc* doc = apptest::services().docMgr().current();
  EXPECT_EQ(1, mWindow->share()->getShareJobActiveContent());
  EXPECT_TRUE(mWindow->share()->shareButton()->isEnabled()) << "the button follows the module switch";
  share(openMenu().value(0));
  ASSERT_EQ(1, mService->handOvers().size());
  const FakeShareService::HandOver& handed = mService->handOvers()[0];
  ASSERT_EQ(1, handed.urls.size());
  // Named after the document's file (the copy the edit options made of the photo).
  EXPECT_EQ(QFileInfo(doc->docPath()).completeBaseName() + QStringLiteral(".jpg"),
            QFileInfo(handed.urls[0].toLocalFile()).fileName());
  // The layers module edits a copy in Adobe RGB (1998) (its copy defaults): the photo's sRGB
  // blue (30, 60, 210) in that space, which the JPEG is tagged with.
  EXPECT_TRUE(near(centreOf(handed.contents[0]), qRgb(45, 62, 204))) << rgbText(centreOf(handed.contents[0]));
  EXPECT_EQ(doc, apptest::services().docMgr().current()) << "the document stays open";
  EXPECT_TRUE(mAnswers.warnings().empty());
  while (apptest::services().docMgr().current() != nullptr) apptest::services().docMgr().close(kKLCloseWithoutSaving);
}

TEST_F(bridge_share, AModulesPictureIsMadeInTheSingleViewAndTheUsersViewComesBack) {
  select({});  // the browser adds nothing of its own to the job
  const struct {
    // The failing case shows that the view is restored on the error path as well.
    bool fail;
  } cases[] = {{false}, {true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fail);
    // Set anew for each case, so that the check afterwards does not pass on what the previous case
    // left behind.
    mWindow->host()->setDisplayMode(kZRPreviewDisplaySplitBeforeAfterV, true);
    ColourModule module;
    module.fail = c.fail;
    KLShareJob job(apptest::context(), HBXShareManager::sharedInstance());
    job.addImageSource(&module);
    job.startShare(nullptr);
    ASSERT_TRUE(waitUntil([&] { return job.isDone() && job.isFinished(); }));
    // The mode was noted inside createCompositeImage, so this shows the view during the call,
    // while the next check shows it afterwards.
    EXPECT_EQ(kZRPreviewDisplaySingle, module.modeSeen);
    EXPECT_EQ(kZRPreviewDisplaySplitBeforeAfterV, mWindow->host()->displayMode()) << "whatever the module answered";
    EXPECT_EQ(c.fail, job.getImagesToShare().value(0).isEmpty());
    // No share of the window's own: the test ends the job's progress.
    MavrelProgressMgr::sharedInstance()->endProgress();
  }
  mWindow->host()->setDisplayMode(kZRPreviewDisplaySingle, true);
}

TEST_F(bridge_share, NothingToShareOffersAndStartsNothing) {
  MavrelProgressMgr* progress = MavrelProgressMgr::sharedInstance();
  int shownCount = 0;
  QMetaObject::Connection watch =
      QObject::connect(progress, &MavrelProgressMgr::windowShownSignal, [&] { ++shownCount; });
  {
    // An empty selection: the button is off, the service is asked about no item and the
    // menu stays empty; a choice all the same starts no job.
    select({});
    EXPECT_FALSE(mWindow->share()->shareButton()->isEnabled());
    EXPECT_TRUE(openMenu().isEmpty());
    EXPECT_EQ(QList<int>{0}, mService->questions());
    // The menu offers nothing to choose, so an entry is made by hand. It carries the service's
    // name as its data, so that the choice is turned down for the empty selection and not for want
    // of a name.
    QAction entry(QStringLiteral("Test Share"));
    entry.setData(QStringLiteral("Test Share"));
    share(&entry);
    EXPECT_TRUE(mService->handOvers().isEmpty());
    EXPECT_FALSE(mWindow->share()->isSharing());
    EXPECT_FALSE(progress->progressRunning());
    EXPECT_EQ(0, shownCount);
    // The delay must not be left changed by a share that did not start.
    EXPECT_EQ(MavrelProgressMgr::kDefaultDelay, progress->delay());
  }
  {
    // Only a photo that cannot be read: nothing is handed over, the user is told, and the
    // button comes back.
    select({QStringLiteral("broken.jpg")});
    share(openMenu().value(0));
    // The failed photo leaves no file to hand over, so the warning is the one sign to wait for;
    // the other states are checked after it.
    ASSERT_TRUE(waitUntil([&] { return !mAnswers.warnings().empty(); }));
    EXPECT_TRUE(mService->handOvers().isEmpty());
    EXPECT_FALSE(mWindow->share()->isSharing());
    EXPECT_TRUE(mWindow->share()->shareButton()->isEnabled());
    EXPECT_EQ(MavrelProgressMgr::kDefaultDelay, progress->delay());
    EXPECT_FALSE(progress->progressRunning());
  }
  {
    // No service at all: no button, no entries.
    HBXShareManager::sharedInstance()->removeCustomService(mService);
    // The new selection makes the window look at the services again. With none left the button is
    // hidden, whereas an empty selection just disabled it.
    select({QStringLiteral("a.jpg")});
    EXPECT_TRUE(mWindow->share()->shareButton()->isHidden());
    EXPECT_TRUE(openMenu().isEmpty());
  }
  // Ends the watch before shownCount goes out of scope, since the progress manager lives on.
  QObject::disconnect(watch);
}

}  // namespace
