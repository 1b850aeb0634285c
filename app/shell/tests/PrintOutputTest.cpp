// Printing pages: the page's size, density and preview rectangle, the rendered print
// image (placement and colour), photo files opened and closed around a print without
// taking the user's document away, and whole jobs printed to PDF files read back with
// poppler's tools (page count, paper size, the image's size and density, a pixel).
#include "AppTestSupport.h"
#include "AppServicesForTests.h"
#include "DocTestSupport.h"
#include "KLDoc.h"
#include "KLDocMgr.h"
#include "KLOpenInfo.h"
#include "KLMainWindow.h"
#include "KLPrintCommands.h"
#include "KLPrintDriverSettings.h"
#include "KLShutdownCmd.h"
#include "KLPrintJob.h"
#include "KLPrintPage.h"
#include "KLPrintSettings.h"
#include "KLPrintView.h"
#include "KLSettings.h"
#include "ColourChart.h"
#include "OutputChartSupport.h"

#include <HBX/HBXPluginInfo.h>
#include <HBX/HBXPluginInterface.h>
#include <ZRAppKit/ZRAlertAnswerer.h>
#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRColorTransform.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRProduct.h>
#include <ZRQtBase/ZRQtPath.h>
#include <ZRDocument/ZRDoc.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <memory>
#include <vector>

namespace {

// A module whose current photo is a solid colour of a given size; it can be told to fail.
class FakePrintModule : public HBXPluginInterface {
 public:
  // A density left at its default of 0 by 0 stands for a photo that names none. The density test
  // below relies on this and expects the page to answer 300 pixels per inch for such a module.
  FakePrintModule(int32_t width, int32_t height, ZRVec2F density = {0, 0}) : mSize{width, height}, mDensity(density) {}
  int32_t info(HBXPluginInfo& info) override {
    info.pluginID = QStringLiteral("com.mavrelsoftware.test.print");
    return 0;
  }
  ZRSize canvasSize() override { return mSize; }
  ZRVec2F pixelDensity() override { return mDensity; }
  // Both results are cleared first, so a told failure leaves no picture and no profile behind, and
  // leaves `size` as the caller set it. On success the profile stays null, which the colour test
  // uses as its photo without a profile.
  int32_t createCompositeImage(bool, __ZRImage** image, __ZRColorProfile** profile, ZRSize& size,
                               __ZRProgress*) override {
    // Counted before the failure is decided, so a test can also tell how often a failing module
    // was asked.
    ++calls;
    *image = nullptr;
    *profile = nullptr;
    if (failWith != 0) return failWith;
    const int32_t result = ZRImageCreateWithParams2(ZRRect{0, 0, mSize.width, mSize.height}, 16, 4, kZRColorSpaceRGB, 1,
                                                    kZRImageDataSourceTiled, image);
    // Without a picture there is nothing to fill, so the creation's own error code goes back to
    // the caller.
    if (result != 0) return result;
    // The last two numbers are the first and last channel, both included: 0 to 3 covers colour and
    // alpha of this four-channel picture.
    ZRImageFillColor(*image, rgba, 0, 3);
    size = mSize;
    return 0;
  }
  // 0 lets the module deliver its photo; another value comes back unchanged as the result code, so
  // a test can look for the same number in the job's last result.
  int32_t failWith = 0;
  int calls = 0;
  // Channel levels from 0 to 1, opaque blue unless a test changes them. They are read when the
  // picture is made, so they must be set before the page is rendered.
  float rgba[4] = {0, 0, 1, 1};

 private:
  ZRSize mSize;
  ZRVec2F mDensity;
};

// Colours within one step of each other (the image and the one-colour conversions may
// round apart).
::testing::AssertionResult near(const std::vector<int>& a, const std::vector<int>& b) {
  // Lists of different length count as different before an element is compared, so the loop never
  // reads past the end of the shorter one. It stops at the first channel that is more than one
  // step apart.
  bool same = a.size() == b.size();
  for (size_t i = 0; same && i < a.size(); ++i) same = std::abs(a[i] - b[i]) <= 1;
  if (same) return ::testing::AssertionSuccess();
  auto text = [](const std::vector<int>& v) {
    std::string s;
    for (int x : v) s += std::to_string(x) + " ";
    return s;
  };
  return ::testing::AssertionFailure() << text(a) << "vs " << text(b);
}

// Reads one pixel as one byte per plane, which fits the 8-bit images that the pages render. The
// position is in the image's own coordinates, whose bounds need not begin at 0: an image placed at
// 10, 170 has its first pixel there.
std::vector<uint8_t> pixelAt(__ZRImage* image, int32_t x, int32_t y) {
  std::vector<uint8_t> p(static_cast<size_t>(ZRImageGetNumPlanes(image)), 0);
  EXPECT_EQ(0, ZRImageRead2(image, ZRRect{x, y, 1, 1}, 0, -1, p.data(), static_cast<int32_t>(p.size()), 0));
  return p;
}

// Gives the program's standard output, or an empty string if it does not start or takes more than
// 60 seconds. Exit code and error output are not looked at, so a failing tool shows up in the
// callers as missing fields or rows.
QString run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(60000)) return QString();
  return QString::fromUtf8(process.readAllStandardOutput());
}

class PrintOutput : public ::testing::Test {
 protected:
  // Each test begins with the product's files cleared and the shared settings object destroyed, so
  // that settings of an earlier test do not decide how this one prints. The colour profiles are
  // initialised before the first standard profile is asked for.
  void SetUp() override {
    apptest::App();
    apptest::clearProductFiles();
    KLSettings::destroySharedInstance();
    ASSERT_EQ(0, ZRColorProfileInitialize(ZRProductGetProduct(kZRProductKestinPhotoTessary)));
    // Previews are shown in the monitor's profile, which the application sets at start.
    __ZRColorProfile* srgb = ZRColorProfileCreateStandard(kZRColorProfileSRGB);
    CFDataRef icc = ZRColorProfileGetICCData(srgb);
    ZRColorProfileSetMonitorICCProfile(icc);
    CFRelease(icc);
    ZRColorProfileRelease(srgb);
    ASSERT_TRUE(mFolder.isValid());
    KLDocMgr* docs = &apptest::services().docMgr();
    // The document manager is shared by the tests while the window belongs to this fixture, so
    // TearDown has to take the pointer out again before the fixture goes.
    docs->setWindow(&mWindow);
  }
  // Undoes the set-up in order: no document is current, then the manager's list is emptied from
  // the front, then the window is detached. The fixture's own references go last, so its documents
  // still exist while the manager lets go of them.
  void TearDown() override {
    KLDocMgr* docs = &apptest::services().docMgr();
    docs->setCurrent(nullptr, false);
    while (docs->count() > 0) docs->removeDoc(docs->docAtIndex(0), false);
    docs->setWindow(nullptr);
    for (KLDoc* doc : mDocs) doc->Release();
    KLSettings::destroySharedInstance();
  }

  // +0 (the fixture keeps it): a one-layer document of a colour, profile and density.
  KLDoc* makeDoc(int32_t width, int32_t height, const float (&rgb)[3], ZRColorProfileStandardProfile profile,
                 double density = 300, int32_t densityUnit = 1) {
    // Builds a native document and wraps it. A profile of 0 gives a document without one. Density
    // unit 1 counts pixels per inch and 2 per centimetre, as the density cases below show. The
    // native document is released here once the wrapper has loaded it, and the wrapper's creation
    // reference stays in mDocs until TearDown.
    __ZRDoc* native = doctest::makeLayeredDoc(width, height, 8, {{"photo", {rgb[0], rgb[1], rgb[2], 1}}});
    __ZRColorProfile* p = profile != 0 ? ZRColorProfileCreateStandard(profile) : nullptr;
    ZRDocSetColorProfile(native, p);
    if (p != nullptr) ZRColorProfileRelease(p);
    ZRDocSetDensityUnit(native, densityUnit);
    ZRDocSetDensityX(native, density);
    ZRDocSetDensityY(native, density);
    auto* doc = new KLDoc(apptest::context());
    EXPECT_EQ(0, doc->loadNativeDoc(native, kKLDocLoadFile, -1, kHBXPreviewerNone, false));
    ZRDocRelease(native);
    mDocs.push_back(doc);
    return doc;
  }
  // Writes a plain green TIFF into the test's folder and returns its path. The native document is
  // released at once, so the photo exists as a file alone and is not open in the document manager.
  QString writePhoto(const char* name, int32_t width, int32_t height) {
    const QString file = mFolder.filePath(QString::fromLatin1(name));
    __ZRDoc* native = doctest::makeLayeredDoc(width, height, 8, {{"photo", {0, 1, 0, 1}}});
    doctest::writeDoc(native, file, kZRImageFormatTIFF);
    ZRDocRelease(native);
    return file;
  }
  // A job's settings for the PDF entry on A4 with 18-point margins, writing `pdf`.
  static void useA4Pdf(KLPrintJob& job, const QString& pdf, int32_t resolution = 300) {
    // The print area is read back after the page layout is set, because it depends on the paper
    // and its margins: A4 is 595 by 842 points, and 18 points off each side leave 559 by 806. The
    // file name set here is what the file chooser later proposes.
    KLPrintSettings* s = job.printSettings();
    s->driverSettings->init(KLPrintDriverSettings::pdfPrinterName());
    s->driverSettings->setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(18, 18, 18, 18), QPageLayout::Point));
    s->driverSettings->setOutputFileName(pdf);
    s->printArea = s->driverSettings->imageableArea();
    s->printResolution = resolution;
  }

  // Removed with its contents when the fixture is destroyed, so the PDFs and photos of one test
  // are not there for the next.
  QTemporaryDir mFolder;
  doctest::RecordingWindow mWindow;
  // One reference to each document that makeDoc created, released in TearDown; the tests must not
  // release them.
  std::vector<KLDoc*> mDocs;
};

TEST_F(PrintOutput, PageSizeDensityAndPreviewRectangle) {
  struct Case {
    // The smaller of the two scales decides, and fractions are cut. For 2000 by 3000 in a box of
    // 300 by 400 the scales are 0.15 and 0.133, so the height fills 400 and the width is 266.67,
    // giving 266. For 2000 by 1000 in 500 by 400 they are 0.25 and 0.4, giving 500 by 250.
    int32_t boxW, boxH, photoW, photoH, w, h;
  } cases[] = {
      {300, 400, 2000, 3000, 266, 400},  // taller than the box: the height decides
      {500, 400, 2000, 1000, 500, 250},  // wider than the box: the width decides
      {425, 425, 1000, 1000, 425, 425},
      {425, 425, 0, 1000, 0, 0},  // an empty photo has no preview and divides nothing
      {0, 425, 1000, 1000, 0, 0},
  };
  for (const Case& c : cases) {
    // The page is given a pointer to the module, so the module is declared first and the page is
    // released before the module leaves the scope.
    FakePrintModule module(c.photoW, c.photoH);
    auto* page = new KLPrintPage(KLPrintServices{apptest::context()});
    page->setImageSource(&module);
    const ZRRect r = page->getMaxPreviewRect(QSize(c.boxW, c.boxH));
    EXPECT_EQ(c.w, r.width) << c.boxW << "x" << c.boxH << " " << c.photoW << "x" << c.photoH;
    EXPECT_EQ(c.h, r.height) << c.boxW << "x" << c.boxH << " " << c.photoW << "x" << c.photoH;
    page->Release();
  }

  const float red[3] = {1, 0, 0};
  // The expected value is per inch: 118.11 per centimetre times 2.54 is 300. A density of zero or
  // below says nothing usable, and the page falls back to 300.
  struct Density {
    double value;
    int32_t unit;
    float perInch;
  } densities[] = {{300, 1, 300}, {118.11, 2, 118.11f * 2.54f}, {0, 1, 300}, {-72, 1, 300}};
  for (const Density& d : densities) {
    auto* page = new KLPrintPage(KLPrintServices{apptest::context()});
    page->setImageSource(*makeDoc(8, 8, red, kZRColorProfileSRGB, d.value, d.unit));
    EXPECT_NEAR(d.perInch, page->pixelDensity().x, 0.01) << d.value;
    EXPECT_NEAR(d.perInch, page->pixelDensity().y, 0.01) << d.value;
    page->Release();
  }
  FakePrintModule noDensity(10, 10);
  auto* page = new KLPrintPage(KLPrintServices{apptest::context()});
  page->setImageSource(&noDensity);
  EXPECT_FLOAT_EQ(300.0f, page->pixelDensity().x);
  page->Release();
}

TEST_F(PrintOutput, RenderPlacesTheFittedPhotoAndPreviewsItWhole) {
  const float red[3] = {1, 0, 0};
  auto* page = new KLPrintPage(KLPrintServices{apptest::context()});
  page->setImageSource(*makeDoc(200, 100, red, kZRColorProfileSRGB));
  __ZRImage* out = nullptr;
  ZRRect rect{0, 0, 0, 0};
  // The 200 by 100 photo grows threefold to 600 by 300 in the 600 by 600 area. That leaves 300
  // pixels of height free, and a position of 50 percent puts half of them above: the top is 20 +
  // 150 = 170.
  ASSERT_EQ(0, page->render(ZRRect{10, 20, 600, 600}, kPrintAreaImageScaleFit, ZRPoint{50, 50}, nullptr,
                            kPrintCMRenderingIntentPrinterManaged, nullptr, &out, &rect, nullptr, 300));
  ASSERT_NE(nullptr, out);
  EXPECT_TRUE(ZRRectEqual((ZRRect{10, 20 + 150, 600, 300}), rect));
  // The image carries its place on the paper in its own bounds, so the point 300, 300 read below
  // is counted from the page's origin and not from the image's corner.
  EXPECT_TRUE(ZRRectEqual(rect, ZRImageGetBounds(out)));
  EXPECT_EQ(8, ZRImageGetDepth(out));
  EXPECT_EQ((std::vector<uint8_t>{255, 0, 0, 255}), pixelAt(out, 300, 300));
  ZRImageRelease(out);

  ASSERT_EQ(0, page->preview(QSize(425, 425), &out, &rect, nullptr));
  ASSERT_NE(nullptr, out);
  // The whole 2:1 photo in the 425-pixel box, to the pixel that rounding leaves.
  EXPECT_NEAR(425, rect.width, 2);
  EXPECT_NEAR(212, rect.height, 1);
  EXPECT_EQ(rect.width, ZRImageGetWidth(out));
  ZRImageRelease(out);
  // An area that nothing can be placed in renders nothing.
  EXPECT_NE(0, page->render(ZRRect{0, 0, 0, 600}, kPrintAreaImageScaleFit, ZRPoint{0, 0}, nullptr,
                            kPrintCMRenderingIntentPrinterManaged, nullptr, &out, &rect, nullptr, 300));
  // `out` still held the address of the preview released above, so a null here shows that a
  // failing render clears its result and leaves no old pointer to be released twice.
  EXPECT_EQ(nullptr, out);
  page->Release();
}

// Three pages with different sources share one view: an sRGB document, an Adobe RGB document with
// the same numbers, and a module's photo without a profile. Rendering them side by side shows
// whether one page's profile leaks into another's conversion.
TEST_F(PrintOutput, EachPageKeepsItsOwnSourceProfile) {
  // Mid-tones, so that a conversion between the profiles shows.
  const float colour[3] = {0.2f, 0.6f, 0.4f};
  KLDoc* srgb = makeDoc(20, 20, colour, kZRColorProfileSRGB);
  KLDoc* adobe = makeDoc(20, 20, colour, kZRColorProfileAdobeRGB1998);
  // A module's photo comes without a profile.
  FakePrintModule none(20, 20);
  none.rgba[0] = 0.2f;
  none.rgba[1] = 0.5f;
  none.rgba[2] = 0.3f;
  std::vector<int> moduleOwn;
  // The array's callbacks keep a reference to each page, so the test drops its own right after
  // appending. Releasing the array at the end then frees the pages.
  CFMutableArrayRef pages = CFArrayCreateMutable(nullptr, 0, &CBaseCore::sArrayCallbacks);
  for (KLDoc* doc : {srgb, adobe}) {
    auto* page = new KLPrintPage(KLPrintServices{apptest::context()});
    page->setImageSource(*doc);
    CFArrayAppendValue(pages, page);
    page->Release();
  }
  auto* modulePage = new KLPrintPage(KLPrintServices{apptest::context()});
  modulePage->setImageSource(&none);
  CFArrayAppendValue(pages, modulePage);
  modulePage->Release();
  __ZRImage* source = nullptr;
  {
    // Renders the Adobe RGB page once without conversion to learn the 8-bit numbers the document
    // really holds. The expectations below start from these and not from 0.2, 0.6 and 0.4, so
    // rounding in the document does not count as a colour error.
    auto* page = static_cast<KLPrintPage*>(const_cast<void*>(CFArrayGetValueAtIndex(pages, 1)));
    ZRRect r;
    ASSERT_EQ(0, page->render(ZRRect{0, 0, 20, 20}, kPrintAreaImageScaleFit, ZRPoint{0, 0}, nullptr,
                              kPrintCMRenderingIntentPrinterManaged, nullptr, &source, &r, nullptr, 300));
  }
  const std::vector<uint8_t> own = pixelAt(source, 10, 10);
  ZRImageRelease(source);
  // Computes the expected colour of one pixel with the same relative colorimetric intent the
  // second view uses. Without a pixel it converts the numbers read from the document; the module's
  // page passes its own.
  auto converted = [&](ZRColorProfileStandardProfile from, ZRColorProfileStandardProfile to,
                       std::vector<int> pixel = {}) {
    if (pixel.empty()) pixel = {own[0], own[1], own[2]};
    __ZRColorProfile* a = ZRColorProfileCreateStandard(from);
    __ZRColorProfile* b = ZRColorProfileCreateStandard(to);
    uint8_t r = static_cast<uint8_t>(pixel[0]), g = static_cast<uint8_t>(pixel[1]), bl = static_cast<uint8_t>(pixel[2]);
    EXPECT_EQ(0, ZRColorProfileConvertColor(a, b, &r, &g, &bl, kZRColorProfileIntentRelativeColorimetric));
    ZRColorProfileRelease(a);
    ZRColorProfileRelease(b);
    return std::vector<int>{r, g, bl};
  };
  // Renders a page at 20 * 72 / 300 = 4.8 points a side, which is 20 pixels at 300 per inch, and
  // reads the middle pixel, away from any edge.
  auto rendered = [&](KLPrintView& view, int index) {
    QImage image;
    ZRRect where;
    EXPECT_EQ(0, view.renderPage(index, QSizeF(20 * 72 / 300.0, 20 * 72 / 300.0), image, where));
    const QRgb p = image.pixel(image.width() / 2, image.height() / 2);
    return std::vector<int>{qRed(p), qGreen(p), qBlue(p)};
  };
  const std::vector<int> unconverted{own[0], own[1], own[2]};
  {
    // Printer-managed: nothing is converted, whichever page came first.
    KLPrintView view(pages, ZRRect{0, 0, 67, 67}, kPrintAreaImageScaleFit, ZRPoint{0, 0}, nullptr,
                     kPrintCMRenderingIntentPrinterManaged, 300);
    for (int index : {0, 1}) EXPECT_TRUE(near(unconverted, rendered(view, index))) << index;
    // Page 1 is rendered a second time in a row to show that the view's earlier renders do not
    // change the result.
    EXPECT_TRUE(near(unconverted, rendered(view, 1)));
    moduleOwn = rendered(view, 2);
    // The module's levels in 8 bits: 0.2 * 255 is 51, 0.5 * 255 is 127.5 and becomes 128, 0.3 *
    // 255 is 76.5 and becomes 77.
    EXPECT_TRUE(near({51, 128, 77}, moduleOwn));
  }
  {
    // Into a printer profile: every page from its own profile; one without from the
    // working space.
    __ZRColorProfile* target = ZRColorProfileCreateStandard(kZRColorProfileSRGB);
    KLPrintView view(pages, ZRRect{0, 0, 67, 67}, kPrintAreaImageScaleFit, ZRPoint{0, 0}, target,
                     kPrintCMRenderingIntentRelativeColorimetric, 300);
    // The test gives up its reference as soon as the view exists, although the view still converts
    // into this profile below, so the view has to hold a reference of its own.
    ZRColorProfileRelease(target);
    EXPECT_TRUE(near(unconverted, rendered(view, 0)));
    const std::vector<int> fromAdobe = converted(kZRColorProfileAdobeRGB1998, kZRColorProfileSRGB);
    // Makes sure that the conversion moves the colour by more than the one step `near` forgives.
    // Otherwise the next check would also pass for a page that was not converted at all.
    ASSERT_FALSE(near(unconverted, fromAdobe));
    EXPECT_TRUE(near(fromAdobe, rendered(view, 1)));
    // The module's page has no profile, so its numbers are read as ProPhoto, the working space,
    // before they go to sRGB.
    const std::vector<int> fromWorking = converted(kZRColorProfileProPhoto22, kZRColorProfileSRGB, moduleOwn);
    ASSERT_FALSE(near(moduleOwn, fromWorking));
    EXPECT_TRUE(near(fromWorking, rendered(view, 2)));
  }
  CFRelease(pages);
}

TEST_F(PrintOutput, PhotoFilesOpenForThePrintAndTheUsersDocumentStaysCurrent) {
  const float red[3] = {1, 0, 0};
  KLDoc* mine = makeDoc(10, 10, red, kZRColorProfileSRGB);
  KLDocMgr* docs = &apptest::services().docMgr();
  // The user's document is put in the manager's list and made current, so that any change caused
  // by opening photos for the print can be seen.
  docs->insertDoc(mine, -1);
  docs->setCurrent(mine, false);

  KLPrintJob job{KLPrintServices{apptest::context()}};
  const QString photo = writePhoto("green.tif", 30, 20);
  job.addImageSource(photo);
  job.addImageSource(mFolder.filePath(QStringLiteral("missing.tif")));
  ASSERT_EQ(1, job.countPages()) << "a photo that does not open is left out";
  auto* page = static_cast<KLPrintPage*>(const_cast<void*>(CFArrayGetValueAtIndex(job.pages(), 0)));
  EXPECT_EQ(30, page->imageSize().width);
  // A page that opened its file itself owns the document and closes it after the render; the
  // borrowed case below is the opposite.
  EXPECT_TRUE(page->ownsDoc());
  EXPECT_EQ(mine, docs->current());

  __ZRImage* out = nullptr;
  ZRRect rect;
  ASSERT_EQ(0, page->render(ZRRect{0, 0, 300, 200}, kPrintAreaImageScaleFit, ZRPoint{0, 0}, nullptr,
                            kPrintCMRenderingIntentPrinterManaged, nullptr, &out, &rect, nullptr, 300));
  ZRImageRelease(out);
  // The photo was closed again after its render, and the user's document is current.
  EXPECT_EQ(nullptr, page->doc());
  EXPECT_EQ(nullptr, docs->docWithPath(photo));
  EXPECT_EQ(mine, docs->current());

  // A photo that is open already is borrowed and stays open.
  auto* borrowed = new KLPrintPage(KLPrintServices{apptest::context()});
  // The open 10 by 10 document is given the path of the 30 by 20 file. A width of 10 below
  // therefore proves that the page took the open document and did not read the file.
  mine->setDocPath(photo);
  borrowed->setImageSource(photo);
  EXPECT_EQ(10, borrowed->imageSize().width);
  EXPECT_FALSE(borrowed->ownsDoc());
  borrowed->Release();
  // Releasing the borrowing page has left the user's document in the list.
  EXPECT_EQ(1, docs->count());
}

TEST_F(PrintOutput, AJobWithoutPagesOrWithACancelledFileChooserPrintsNothing) {
  KLPrintJob empty{KLPrintServices{apptest::context()}};
  EXPECT_FALSE(empty.start(nullptr));

  const float red[3] = {1, 0, 0};
  KLPrintJob job{KLPrintServices{apptest::context()}};
  job.addImageSource(*makeDoc(40, 30, red, kZRColorProfileSRGB));
  const QString pdf = mFolder.filePath(QStringLiteral("cancelled.pdf"));
  useA4Pdf(job, pdf);
  // The answer 1 declines the file chooser, where 0 in the other tests accepts it. The job then
  // ends with 1007 and has asked no further question.
  apptest::ScopedAnswerer answerer({1});
  EXPECT_FALSE(job.start(nullptr));
  EXPECT_EQ(1007, job.lastResult());
  EXPECT_FALSE(QFile::exists(pdf));
  ASSERT_EQ(1u, answerer.requests.size());
  EXPECT_EQ(QStringLiteral("save-file"), answerer.requests[0].kind);
  EXPECT_EQ(pdf, answerer.requests[0].text);
}

TEST_F(PrintOutput, AFailingPageStopsThePrintAndLeavesNoPdf) {
  const float red[3] = {1, 0, 0};
  KLPrintJob job{KLPrintServices{apptest::context()}};
  // The first page is good and the second fails, so the print breaks off after it has begun and
  // there is partial output that could be left behind.
  job.addImageSource(*makeDoc(40, 30, red, kZRColorProfileSRGB));
  FakePrintModule broken(40, 30);
  broken.failWith = 1002;
  job.addImageSource(&broken);
  const QString pdf = mFolder.filePath(QStringLiteral("broken.pdf"));
  // An earlier print of that name stays as it was.
  {
    QFile earlier(pdf);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier print");
  }
  useA4Pdf(job, pdf, 100);
  apptest::ScopedAnswerer answerer({0});
  EXPECT_FALSE(job.start(nullptr));
  // The module's own code reaches the job's result unchanged, and the module was asked once: the
  // job does not try the failed page again.
  EXPECT_EQ(1002, job.lastResult());
  EXPECT_EQ(1, broken.calls);
  EXPECT_EQ(QByteArray("earlier print"), apptest::readFile(pdf));
  // The folder holds the earlier file and nothing else, so no half-written output of the failed
  // print stays beside it.
  EXPECT_EQ(QStringList{QStringLiteral("broken.pdf")}, QDir(mFolder.path()).entryList(QDir::Files));
  // The user is told, naming the file.
  ASSERT_EQ(2u, answerer.requests.size());
  EXPECT_EQ(QStringLiteral("warning"), answerer.requests[1].kind);
  EXPECT_TRUE(answerer.requests[1].text.contains(QStringLiteral("could not be printed to \"%1\"").arg(pdf)))
      << answerer.requests[1].text.toStdString();
}

// A PDF whose file cannot be written prints nothing, leaves what was there as it was, and
// says why in words: a folder of the file's name, a folder that does not exist.
TEST_F(PrintOutput, APdfThatCannotBeWrittenIsRefusedAndToldInWords) {
  const QString folder = mFolder.filePath(QStringLiteral("Prints.pdf"));
  // The subfolder makes the folder non-empty, so the check at the end can tell whether the refused
  // print touched its contents.
  ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/inside")));
  const struct {
    QString pdf;
    QString said;
  } cases[] = {
      {folder, QStringLiteral("\"%1\" is a folder").arg(folder)},
      {mFolder.filePath(QStringLiteral("No Such Folder/one.pdf")),
       QStringLiteral("could not be printed to \"%1\"").arg(mFolder.filePath(QStringLiteral("No Such Folder/one.pdf")))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pdf.toStdString());
    const float red[3] = {1, 0, 0};
    KLPrintJob job{KLPrintServices{apptest::context()}};
    job.addImageSource(*makeDoc(40, 30, red, kZRColorProfileSRGB));
    useA4Pdf(job, c.pdf, 100);
    apptest::ScopedAnswerer answerer({0});
    EXPECT_FALSE(job.start(nullptr));
    EXPECT_NE(0, job.lastResult());
    EXPECT_TRUE(job.lastOutputFile().isEmpty());
    // The first request is the file chooser, which accepts the name; the second is the warning.
    // The path is therefore refused after the user has chosen it.
    ASSERT_EQ(2u, answerer.requests.size());
    EXPECT_EQ(QStringLiteral("warning"), answerer.requests[1].kind);
    EXPECT_TRUE(answerer.requests[1].text.contains(c.said)) << answerer.requests[1].text.toStdString();
  }
  // The folder keeps what it held, and nothing of the print is left beside it.
  EXPECT_EQ(QStringList{QStringLiteral("inside")}, QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot));
  // Hidden entries are listed too, so a leftover under a name that begins with a dot would be
  // found.
  EXPECT_EQ(QStringList{QStringLiteral("Prints.pdf")},
            QDir(mFolder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

TEST_F(PrintOutput, ProfileThatCannotBeOpenedPrintsNothing) {
  const float red[3] = {1, 0, 0};
  KLPrintJob job{KLPrintServices{apptest::context()}};
  job.addImageSource(*makeDoc(40, 30, red, kZRColorProfileSRGB));
  const QString pdf = mFolder.filePath(QStringLiteral("profile.pdf"));
  useA4Pdf(job, pdf, 100);
  job.printSettings()->colorProfile = QStringLiteral("No Such Profile");
  // A real intent is set so that the profile is needed; with printer-managed colour nothing would
  // be converted into it.
  job.printSettings()->renderingIntent = kPrintCMRenderingIntentPerceptual;
  apptest::ScopedAnswerer answerer({0});
  EXPECT_FALSE(job.start(nullptr));
  EXPECT_FALSE(QFile::exists(pdf));
  // Not even the file chooser came up: the profile is checked before the user is asked for a file.
  EXPECT_TRUE(answerer.requests.empty());
}

// What pdfinfo says of a file: "Pages" and "Page size".
QMap<QString, QString> pdfInfo(const QString& pdf) {
  // Each line is cut at its first colon, so a value that contains colons itself, such as a time,
  // stays whole. "Pages:   2" becomes the field "Pages" with the value "2". If the tool gives no
  // output the map is empty and the callers' comparisons fail.
  QMap<QString, QString> fields;
  for (const QString& line : run(QStringLiteral("pdfinfo"), {pdf}).split(QLatin1Char('\n'))) {
    const int colon = line.indexOf(QLatin1Char(':'));
    if (colon > 0) fields.insert(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
  }
  return fields;
}

// The rows of pdfimages -list after its two header lines, split at blanks.
std::vector<QStringList> pdfImages(const QString& pdf) {
  // The columns the tests use are 0 for the page, 2 for the type, 3 and 4 for width and height, 8
  // for the encoding, and 12 and 13 for the horizontal and vertical density. Without output there
  // are fewer than three lines and the result is empty.
  std::vector<QStringList> rows;
  const QStringList lines = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(QLatin1Char('\n'));
  for (int i = 2; i < lines.size(); ++i)
    if (!lines[i].trimmed().isEmpty())
      rows.push_back(lines[i].split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts));
  return rows;
}

class PrintAcceptance : public PrintOutput {
 protected:
  void SetUp() override {
    PrintOutput::SetUp();
    // The missing tools fail the test instead of skipping it, and a fatal failure in SetUp keeps
    // the test's body from running.
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty())
      GTEST_FAIL() << "poppler-utils (scripts/deps) is needed to read the printed PDF";
  }
};

TEST_F(PrintAcceptance, OneA4PageWithThePhotoFittedAt300Ppi) {
  const float red[3] = {1, 0, 0};
  KLPrintJob job{KLPrintServices{apptest::context()}};
  job.addImageSource(*makeDoc(400, 300, red, kZRColorProfileSRGB));
  const QString pdf = mFolder.filePath(QStringLiteral("one.pdf"));
  useA4Pdf(job, pdf);
  apptest::ScopedAnswerer answerer({0});
  ASSERT_TRUE(job.start(nullptr));
  EXPECT_EQ(pdf, job.lastOutputFile());
  const QMap<QString, QString> info = pdfInfo(pdf);
  EXPECT_EQ(QStringLiteral("1"), info.value(QStringLiteral("Pages")));
  EXPECT_TRUE(info.value(QStringLiteral("Page size")).contains(QStringLiteral("(A4)"))) << info.value(QStringLiteral("Page size")).toStdString();
  // The imageable width, 559 points, at 300 ppi is 2329 pixels; the 4:3 photo is 1746 high.
  const std::vector<QStringList> images = pdfImages(pdf);
  ASSERT_EQ(1u, images.size());
  const QStringList& image = images[0];
  // The checks below read up to column 13, so a shorter row has to stop the test here.
  ASSERT_GE(image.size(), 14);
  EXPECT_EQ(QStringLiteral("image"), image[2]);
  // 559 points * 300 / 72 is 2329.17, and three quarters of 2329 is 1746.75; both are cut to whole
  // pixels.
  EXPECT_EQ(QStringLiteral("2329"), image[3]);
  EXPECT_EQ(QStringLiteral("1746"), image[4]);
  EXPECT_NE(QStringLiteral("jpeg"), image[8]) << "the photo's pixels are not recompressed lossily";
  EXPECT_NEAR(300.0, image[12].toDouble(), 1.0);
  EXPECT_NEAR(300.0, image[13].toDouble(), 1.0);
  // This tool is not required by SetUp, so the look at the drawn page is left out where it is not
  // installed.
  if (!QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()) {
    const QString prefix = mFolder.filePath(QStringLiteral("page"));
    // With -singlefile the picture is written as the prefix plus ".png", without a page number,
    // which is the name read below. At 20 pixels per inch the A4 page is about 165 by 234 pixels.
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("20"), QStringLiteral("-png"),
                                     QStringLiteral("-singlefile"), pdf, prefix});
    const QImage page(prefix + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());
    // The photo's middle is red; the paper above the fitted photo is white.
    const QRgb middle = page.pixel(page.width() / 2, page.height() / 2);
    EXPECT_TRUE(near({qRed(middle), qGreen(middle), qBlue(middle)}, {254, 0, 0}) ||
                near({qRed(middle), qGreen(middle), qBlue(middle)}, {255, 0, 0}))
        << qRed(middle) << " " << qGreen(middle) << " " << qBlue(middle);
    // The photo is 1746 / 300 * 72 = 419 points high on a page of 842, so when centred it begins
    // about 211 points down. A tenth of the page is 84 points, well above it.
    EXPECT_EQ(qRgb(255, 255, 255), page.pixel(page.width() / 2, page.height() / 10));
  }
}

TEST_F(PrintAcceptance, ATwoPageJobPrintsTwoPages) {
  const float red[3] = {1, 0, 0}, blue[3] = {0, 0, 1};
  KLPrintJob job{KLPrintServices{apptest::context()}};
  // One upright and one wide photo, so that the two pages can be told apart by the height of their
  // images.
  job.addImageSource(*makeDoc(300, 400, red, kZRColorProfileSRGB));
  job.addImageSource(*makeDoc(400, 300, blue, kZRColorProfileAdobeRGB1998));
  const QString pdf = mFolder.filePath(QStringLiteral("two.pdf"));
  useA4Pdf(job, pdf, 150);
  apptest::ScopedAnswerer answerer({0});
  ASSERT_TRUE(job.start(nullptr));
  EXPECT_EQ(QStringLiteral("2"), pdfInfo(pdf).value(QStringLiteral("Pages")));
  const std::vector<QStringList> images = pdfImages(pdf);
  ASSERT_EQ(2u, images.size());
  EXPECT_EQ(QStringLiteral("1"), images[0][0]);
  EXPECT_EQ(QStringLiteral("2"), images[1][0]);

  // Copies of a file are its pages again, in order.
  job.printSettings()->driverSettings->setCopies(2);
  ASSERT_TRUE(job.start(nullptr));
  EXPECT_EQ(QStringLiteral("4"), pdfInfo(pdf).value(QStringLiteral("Pages")));
  const std::vector<QStringList> copies = pdfImages(pdf);
  ASSERT_EQ(4u, copies.size());
  // The order must be 1, 2, 1, 2. Both photos fill the width, so their image widths agree and only
  // the heights differ, about 1552 and 873 pixels at 150 per inch. An order of 1, 1, 2, 2 would
  // make the first two heights equal and fail the last check.
  EXPECT_EQ(copies[0][4], copies[2][4]);
  EXPECT_EQ(copies[1][4], copies[3][4]);
  EXPECT_NE(copies[0][4], copies[1][4]);
}

// Charts in sRGB, Adobe RGB, ProPhoto RGB and without a profile, at 8 and 16 bits, printed
// to PDF as a user prints a photo file: every patch the PDF shows, read with the meaning
// its output intent gives its numbers, is Little CMS's own colour of the patch (ΔE2000 at
// most 2), with printer-managed colour and through a profile the user chose.
TEST_F(PrintAcceptance, ThePdfShowsEveryChartsColoursAsLittleCmsComputesThem) {
  // A chosen print profile of narrow gamut, so that its mapping shows in the PDF.
  const cmsCIExyY d65{0.3127, 0.3290, 1.0};
  const cmsCIExyYTRIPLE narrow{{0.55, 0.34, 1.0}, {0.30, 0.55, 1.0}, {0.17, 0.12, 1.0}};
  cmsHPROFILE chosen = charttest::CreateRGBProfile(d65, narrow, 2.2);
  // Marks the profile as one of an output device, as a printer's profile is.
  cmsSetDeviceClass(chosen, cmsSigOutputClass);
  cmsMLU* description = cmsMLUalloc(nullptr, 1);
  // This description is the name under which the job's settings pick the profile further down, so
  // the two texts must stay the same.
  cmsMLUsetASCII(description, "en", "US", "Narrow Test Printer");
  cmsWriteTag(chosen, cmsSigProfileDescriptionTag, description);
  // Writing the tag stores a copy in the profile, so the text can be freed here.
  cmsMLUfree(description);
  const QString chosenFile = mFolder.filePath(QStringLiteral("Narrow Test Printer.icc"));
  {
    // The block closes the file, and so flushes it, before the import reads it from the disk.
    QFile file(chosenFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(charttest::ProfileBytes(chosen));
  }
  CFURLRef url = ZRQtPath(chosenFile).makeCFUrl();
  ASSERT_EQ(0, ZRColorProfileImportUserColorProfile(url, nullptr));
  CFRelease(url);

  charttest::DeltaETable table;
  // A way through the printing: either the colours stay printer-managed, or they go through the
  // narrow profile with the perceptual intent.
  struct Road {
    const char* name;
    bool chosen;
    KLPrintCMRenderingIntent intent;
  } roads[] = {{"printer-managed", false, kPrintCMRenderingIntentPrinterManaged},
               {"chosen, perceptual", true, kPrintCMRenderingIntentPerceptual}};
  for (const Road& road : roads) {
    for (const charttest::ChartCase& c : charttest::ChartCases()) {
      // The chosen profile is tried with the Adobe RGB charts alone; the printer-managed road
      // covers all of them.
      if (road.chosen && c.profile != charttest::ChartProfile::kAdobeRGB) continue;
      const std::string output = std::string("PDF ") + road.name + " " + c.name;
      const QString chart = mFolder.filePath(QStringLiteral("%1.tif").arg(QString::fromLatin1(c.name)));
      ASSERT_TRUE(charttest::WriteChart(chart, c)) << c.name;
      const QString pdf = mFolder.filePath(QStringLiteral("%1.pdf").arg(QString::fromLatin1(c.name)));
      KLPrintJob job{KLPrintServices{apptest::context()}};
      job.addImageSource(chart);
      if (charttest::IsGrey(c.profile)) {
        // Documents are 8- or 16-bit RGB: a grey photo does not open, so it is not printed.
        EXPECT_EQ(0, job.countPages()) << output;
        continue;
      }
      if (job.countPages() != 1) {
        // A chart that fails is entered in the table and the loop goes on, so one run reports the
        // state of every chart. The table's failures are checked once, after the loops.
        table.missing(output, "the chart did not open");
        continue;
      }
      useA4Pdf(job, pdf, 100);
      if (road.chosen) job.printSettings()->colorProfile = QStringLiteral("Narrow Test Printer");
      job.printSettings()->renderingIntent = road.intent;
      apptest::ScopedAnswerer answerer({0});
      if (!job.start(nullptr)) {
        table.missing(output, "not printed");
        continue;
      }
      const charttest::PdfChart read =
          charttest::ReadPdfChart(pdf, mFolder.filePath(QStringLiteral("%1-image").arg(QString::fromLatin1(c.name))));
      if (!read.error.empty()) {
        table.missing(output, read.error);
        continue;
      }
      // The profile embedded in the PDF gives its numbers their meaning, so expected and read
      // colours are both turned into Lab through it.
      cmsHPROFILE device = cmsOpenProfileFromMem(read.icc.constData(), static_cast<cmsUInt32Number>(read.icc.size()));
      ASSERT_NE(nullptr, device) << output;
      cmsHPROFILE source = charttest::CreateProfile(c.profile);
      for (size_t i = 0; i < charttest::Patches().size(); ++i) {
        // The expected colour follows the print's own path. Printer-managed, the patch goes from
        // the chart's profile straight to the PDF's. On the chosen road it first goes from the
        // chart's profile into the narrow one, perceptually, and from there to the PDF's, so the
        // loss of gamut is part of the expectation.
        std::array<double, 3> expected = charttest::Patches()[i];
        if (road.chosen)
          expected = charttest::Transformed(source, expected, chosen, INTENT_PERCEPTUAL);
        expected = charttest::Transformed(road.chosen ? chosen : source, expected, device);
        table.add(output, i, charttest::LabOf(device, expected), charttest::LabOf(device, read.patches[i]));
      }
      cmsCloseProfile(source);
      cmsCloseProfile(device);
    }
  }
  cmsCloseProfile(chosen);
  EXPECT_EQ(0, table.failures()) << table.table();
}

// Answers the print dialogs by a button's text and the PDF file chooser with its
// proposal, recording the dialogs' buttons.
class PrintAnswers {
 public:
  // Each dialog takes the next text of the list, and once the list is used up the last text serves
  // again, so a single "Print" answers any number of dialogs. The list must hold at least one
  // text. A text that is not among a dialog's buttons gives -1.
  explicit PrintAnswers(QStringList pressed) : mPressed(std::move(pressed)) {
    ZRAlertAnswerer::setAnswerer([this](const ZRAlertRequest& request) {
      // The file chooser is accepted with 0 and recorded apart, so it does not use up a button
      // text. Requests of other kinds count as dialogs, which means an unexpected warning would
      // also change the number the tests check.
      if (request.kind == QLatin1String("save-file")) {
        files << request.text;
        return 0;
      }
      dialogs.push_back(request.buttons);
      // The dialog has just been recorded, so the size less one is its own index: the first dialog
      // takes text 0.
      return static_cast<int>(request.buttons.indexOf(mPressed.value(static_cast<int>(dialogs.size()) - 1, mPressed.last())));
    });
  }
  // The installed answerer points to this object, so it is taken out before the members it writes
  // to are destroyed.
  ~PrintAnswers() { ZRAlertAnswerer::setAnswerer({}); }
  std::vector<QStringList> dialogs;
  QStringList files;

 private:
  QStringList mPressed;
};

TEST_F(PrintAcceptance, SelectedPhotosPrintOneByOneOrAllWithTheFirstSettings) {
  const QString first = writePhoto("a.tif", 40, 30), second = writePhoto("b.tif", 30, 40), third = writePhoto("c.tif", 20, 20);
  const QString missing = mFolder.filePath(QStringLiteral("gone.tif"));
  const QString pdf = QDir::home().filePath(QStringLiteral("Print.pdf"));
  {
    // "Print All" on the first dialog: one job with every photo that opens.
    QFile::remove(pdf);
    PrintAnswers answers({QStringLiteral("Print All")});
    // The result is the number of jobs printed, not of photos: one job here, with three pages,
    // because the missing file is left out.
    EXPECT_EQ(1, KLPrintCommands::printPhotos(apptest::context(), {first, missing, second, third}, nullptr));
    ASSERT_EQ(1u, answers.dialogs.size());
    EXPECT_EQ(QStringList({"Print", "Print All", "Cancel"}), answers.dialogs[0]);
    EXPECT_EQ(QStringList{pdf}, answers.files);
    EXPECT_EQ(QStringLiteral("3"), pdfInfo(pdf).value(QStringLiteral("Pages")));
  }
  {
    // "Print" each time: a job per photo; the last one is not offered "Print All".
    PrintAnswers answers({QStringLiteral("Print")});
    // Both jobs write the same proposed file, so the single page found below belongs to the second
    // job, which replaced the first one's PDF.
    EXPECT_EQ(2, KLPrintCommands::printPhotos(apptest::context(), {first, second}, nullptr));
    ASSERT_EQ(2u, answers.dialogs.size());
    EXPECT_EQ(QStringList({"Print", "Cancel"}), answers.dialogs[1]);
    EXPECT_EQ(QStringLiteral("1"), pdfInfo(pdf).value(QStringLiteral("Pages")));
  }
  {
    // Cancel ends the command.
    PrintAnswers answers({QStringLiteral("Cancel")});
    EXPECT_EQ(0, KLPrintCommands::printPhotos(apptest::context(), {first, second, third}, nullptr));
    EXPECT_EQ(1u, answers.dialogs.size());
    EXPECT_TRUE(answers.files.isEmpty());
  }
  EXPECT_EQ(0, apptest::services().docMgr().count()) << "every photo opened for printing is closed again";
}

// This test uses no fixture, so it clears the product's files and the settings itself, before and
// after. It goes the user's way: the main window opens a photo, and the host's print command
// prints the current document.
TEST(PrintMainWindow, PrintActiveContentPrintsTheCurrentDocument) {
  apptest::App();
  apptest::clearProductFiles();
  KLSettings::destroySharedInstance();
  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("photo.tif"));
  __ZRDoc* native = doctest::makeLayeredDoc(60, 40, 8, {{"photo", {0, 0, 1, 1}}});
  doctest::writeDoc(native, file, kZRImageFormatTIFF);
  ZRDocRelease(native);
  const QString pdf = QDir::home().filePath(QStringLiteral("Print.pdf"));
  // A PDF left by an earlier test under this name would let the page count below pass without a
  // print.
  QFile::remove(pdf);
  {
    auto window = std::make_unique<KLMainWindow>(apptest::context());
    ASSERT_EQ(0, window->initialize());
    KLDocMgr* docs = &apptest::services().docMgr();
    KLOpenInfo request;
    request.mPhotoPaths = QStringList{file};
    request.setActionNoUI(kKLDocEditOriginal);
    ASSERT_EQ(1, docs->loadDocs(request));
    KLDoc* current = docs->current();
    ASSERT_NE(nullptr, current);
    {
      PrintAnswers answers({QStringLiteral("Print")});
      window->host()->printActiveContent();
      EXPECT_EQ(1u, answers.dialogs.size());
    }
    EXPECT_EQ(QStringLiteral("1"), pdfInfo(pdf).value(QStringLiteral("Pages")));
    // The print has left the user's document open and current.
    EXPECT_EQ(current, docs->current());
    while (docs->current() != nullptr) docs->close(kKLCloseWithoutSaving);
    // The window contributes its shutdown steps and they run while it still exists; it is
    // destroyed at the end of the block, before the settings object is.
    KLShutdownCmd command;
    window->addShutdownSteps(command);
    command.execute();
  }
  KLSettings::destroySharedInstance();
}

}  // namespace

// A grey photo (a JPEG with a grey profile opens as RGB pixels that keep it) printed to PDF
// and previewed for it: both bring its greys into the PDF's sRGB as Little CMS does, where
// the conversion into sRGB used to refuse the grey profile and the print failed.
TEST_F(PrintOutput, AGreyPhotoPrintsAndPreviewsItsGreys) {
  const QString path = mFolder.filePath(QStringLiteral("grey.jpg"));
  ASSERT_TRUE(colourchart::writeJpeg(path, colourchart::Space::Grey));
  KLPrintJob job{KLPrintServices{apptest::context()}};
  job.addImageSource(path);
  ASSERT_EQ(1, job.countPages());
  auto* page = static_cast<KLPrintPage*>(const_cast<void*>(CFArrayGetValueAtIndex(job.pages(), 0)));
  // The print area and the preview box are exactly the chart's size, so a patch keeps its pixels
  // and can be found again by its row and column.
  const int width = colourchart::kColumns * colourchart::kPatchSize, height = colourchart::kRows * colourchart::kPatchSize;
  // Little CMS's sRGB of each grey patch.
  const std::vector<std::array<int, 3>> wanted =
      colourchart::expectedOn(colourchart::profileOf(colourchart::Space::SRGB), colourchart::Space::Grey, 8);
  ASSERT_EQ(size_t(colourchart::kPatches), wanted.size());
  __ZRColorProfile* srgb = ZRColorProfileCreateStandard(kZRColorProfileSRGB);
  __ZRImage* printed = nullptr;
  ZRRect rect;
  // The print goes into sRGB in one step inside the render. The preview below takes two: the page
  // is first drawn in its own colours together with its profile, and then proofed into sRGB. Both
  // results are held against the same expected values.
  ASSERT_EQ(0, page->render(ZRRect{0, 0, width, height}, kPrintAreaImageScaleFit, ZRPoint{0, 0}, nullptr,
                            kPrintCMRenderingIntentPrinterManaged, srgb, &printed, &rect, nullptr, 300));
  __ZRImage* own = nullptr;
  __ZRColorProfile* named = nullptr;
  ASSERT_EQ(0, page->previewInOwnColors(QSize(width, height), &own, &rect, &named, nullptr));
  __ZRImage* previewed = nullptr;
  ASSERT_EQ(0, page->proof(own, named, nullptr, kPrintCMRenderingIntentPrinterManaged, srgb, &previewed));
  for (const auto& [what, image] : {std::pair{"print", printed}, std::pair{"preview", previewed}}) {
    // The sample points below are computed from the chart's measures, so an image of another width
    // has to stop the test before they are used.
    ASSERT_EQ(width, ZRImageGetBounds(image).width) << what;
    for (int i = 0; i < colourchart::kPatches; ++i) {
      // Patch i lies in column i % kColumns and row i / kColumns, and half a patch more reaches
      // its middle, away from the blurred edges of the JPEG. The image's own origin is added
      // because its bounds need not begin at 0.
      const int32_t x = ZRImageGetBounds(image).x + (i % colourchart::kColumns) * colourchart::kPatchSize + colourchart::kPatchSize / 2;
      const int32_t y = ZRImageGetBounds(image).y + (i / colourchart::kColumns) * colourchart::kPatchSize + colourchart::kPatchSize / 2;
      const std::vector<uint8_t> p = pixelAt(image, x, y);
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(wanted[size_t(i)][size_t(c)], p[size_t(c)], 2) << what << " patch " << i << " channel " << c;
    }
  }
  ZRImageRelease(printed);
  ZRImageRelease(previewed);
  ZRImageRelease(own);
  // A page without a profile would leave this null, so it is released only when it was set.
  if (named != nullptr) ZRColorProfileRelease(named);
  ZRColorProfileRelease(srgb);
}
