// Print settings: the driver state of a printer (paper and imageable area from the page
// layout, the remembered form and what bad bytes do), the settings record and what it
// remembers per printer, the placement rule every page and the preview follow, and the
// reader that serves a print image as packed rows.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"
#include "FreshSettingsTest.h"
#include "KLPrintDriverSettings.h"
#include "KLPrintImageReader.h"
#include "KLPrintPlacement.h"
#include "KLPrintSettings.h"
#include "KLSettings.h"

#include <HBX/HBXSettings.h>
#include <ZRCore/ZRImage.h>

#include <QDataStream>
#include <QIODevice>
#include <QPageLayout>
#include <QPageSize>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The margin is in points, the same on all four sides, so the default of 18 is a quarter of an
// inch. Equal margins keep the expected imageable area easy to work out for either orientation.
QPageLayout a4(QPageLayout::Orientation orientation = QPageLayout::Portrait, double margin = 18) {
  return QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(margin, margin, margin, margin), QPageLayout::Point);
}

// The layout is set after init, because init without stored data leaves the printer's default
// layout in place. The PDF printer is always in the list of installed printers, so tests built on
// this helper need no real printer on the machine.
KLPrintDriverSettings pdfDriver(const QPageLayout& layout) {
  KLPrintDriverSettings driver;
  driver.init(KLPrintDriverSettings::pdfPrinterName());
  driver.setPageLayout(layout);
  return driver;
}

// The shared settings are fetched anew on each call, so no pointer is kept from one test to the
// next. stored() builds the key itself, as the escaped printer name, a slash and the key, and
// reads the store directly. A test can therefore check what was written without going through
// printerSettings(). A key that is absent gives an invalid QVariant, which reads as an empty
// array, an empty string or 0.
class PrintSettings : public apptest::FreshSettingsTest {
 protected:
  static KLSettings* settings() { return KLSettings::sharedInstance(); }
  static QVariant stored(const QString& printer, const char* key) {
    return settings()->store()->value(KLSettings::printerGroupName(printer) + QLatin1Char('/') + QLatin1String(key));
  }
};

TEST_F(PrintSettings, DriverMetricsComeFromTheLayoutInThousandthsOfAnInch) {
  KLPrintDriverSettings driver = pdfDriver(a4());
  // A4 is 595 × 842 points; 18-point margins start the imageable area at 250 thousandths.
  EXPECT_EQ(595 * 1000 / 72, driver.paperSize().width);
  // The expected sizes use integer division, so fractions are dropped: 842 × 1000 / 72 gives
  // 11694, and the 595-point width gives 8263.
  EXPECT_EQ(842 * 1000 / 72, driver.paperSize().height);
  const ZRRect portrait = driver.imageableArea();
  EXPECT_EQ(250, portrait.x);
  EXPECT_EQ(250, portrait.y);
  EXPECT_EQ((595 - 36) * 1000 / 72, portrait.width);
  EXPECT_EQ((842 - 36) * 1000 / 72, portrait.height);
  EXPECT_EQ(kPrintDriverPagePortrait, driver.orientation());

  // Turning the page swaps the sides of both the paper and the imageable area. The area swaps
  // exactly because the margins are equal: its landscape width is the 11194 that was its portrait
  // height.
  driver.setOrientation(kPrintDriverPageLandscape);
  EXPECT_EQ(kPrintDriverPageLandscape, driver.orientation());
  EXPECT_EQ(842 * 1000 / 72, driver.paperSize().width);
  EXPECT_EQ(595 * 1000 / 72, driver.paperSize().height);
  EXPECT_EQ(portrait.height, driver.imageableArea().width);
  EXPECT_EQ(portrait.width, driver.imageableArea().height);
}

TEST_F(PrintSettings, DriverStateRoundTripsAsTypedValues) {
  // Landscape and 30-point margins differ from the printer's defaults, so a restore that quietly
  // fell back to those defaults would fail the comparisons below.
  KLPrintDriverSettings driver = pdfDriver(a4(QPageLayout::Landscape, 30));
  driver.setCopies(4);
  const QByteArray data = driver.serializedDriverData();
  ASSERT_FALSE(data.isEmpty());

  KLPrintDriverSettings restored;
  // The name passed here loses to the one inside the data: good driver data brings its own printer
  // with it.
  restored.init(QStringLiteral("anything"), data);
  EXPECT_EQ(KLPrintDriverSettings::pdfPrinterName(), restored.printerName());
  EXPECT_EQ(kPrintDriverPageLandscape, restored.orientation());
  EXPECT_TRUE(ZRRectEqual(driver.imageableArea(), restored.imageableArea()));
  EXPECT_EQ(driver.paperSize().width, restored.paperSize().width);
  // A run starts with one copy, whatever the printer last printed.
  EXPECT_EQ(1, restored.copies());
}

TEST_F(PrintSettings, DriverDataThatDoesNotReadBackGivesThePrintersDefaults) {
  KLPrintDriverSettings defaults;
  // The yardstick is the same printer set up without any data, which is what each rejected form
  // has to end up as.
  defaults.init(KLPrintDriverSettings::pdfPrinterName());
  const QByteArray good = pdfDriver(a4(QPageLayout::Landscape, 30)).serializedDriverData();
  // Writes the serialized form by hand so that single fields can be spoiled. The order and integer
  // widths of the fields must match what readDriverData reads, and the stream version is pinned
  // because QDataStream's encoding depends on it. If the form changes, this lambda has to change
  // with it, or the cases would be rejected for the wrong reason.
  auto tampered = [](qint32 version, double width, double margin, const QString& printer) {
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_15);
    out << quint32(0x4B4C5044) << quint16(version) << printer << qint32(QPageSize::Custom) << width << 842.0
        << qint32(0) << margin << margin << margin << margin << qint32(1);
    return data;
  };
  // The range cases break limits by numbers: two margins of 400 points need 800 on paper 595 wide,
  // and 28000 points are about 389 inches, or nearly 10 metres. The trailing byte shows that data
  // must end exactly where the last field does, not merely begin well.
  struct Case {
    const char* name;
    QByteArray data;
  } cases[] = {
      {"garbage", QByteArray("\x01\x02not a print state", 19)},
      {"truncated", good.left(good.size() - 3)},
      {"trailing bytes", good + QByteArray("x")},
      {"unknown version", tampered(2, 595, 18, KLPrintDriverSettings::pdfPrinterName())},
      {"negative margin", tampered(1, 595, -5, KLPrintDriverSettings::pdfPrinterName())},
      {"margins wider than the paper", tampered(1, 595, 400, KLPrintDriverSettings::pdfPrinterName())},
      {"paper of 10 metres", tampered(1, 28000, 18, KLPrintDriverSettings::pdfPrinterName())},
      {"a printer that is not installed", tampered(1, 595, 18, QStringLiteral("Gone Printer"))},
  };
  // The hand-made form itself reads back: each case below breaks one thing of it.
  QString printer;
  QPageLayout layout;
  int copies = 0;
  // Without this check a mistake in the hand-made form would make the tampered cases pass for
  // nothing, since everything would be refused.
  ASSERT_TRUE(KLPrintDriverSettings::readDriverData(tampered(1, 595, 18, KLPrintDriverSettings::pdfPrinterName()),
                                                     printer, layout, copies));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KLPrintDriverSettings driver;
    // The truncated and trailing-byte cases start from landscape data with wide margins. Finding
    // portrait and the default area afterwards shows that a refused form leaves no part of itself
    // behind.
    driver.init(KLPrintDriverSettings::pdfPrinterName(), c.data);
    EXPECT_EQ(defaults.printerName(), driver.printerName());
    EXPECT_TRUE(ZRRectEqual(defaults.imageableArea(), driver.imageableArea()));
    EXPECT_EQ(defaults.paperSize().width, driver.paperSize().width);
    EXPECT_EQ(kPrintDriverPagePortrait, driver.orientation());
  }
}

TEST_F(PrintSettings, UnknownPrinterFallsBackToTheDefaultAndCopiesStayInRange) {
  KLPrintDriverSettings fallback, system;
  // An unknown name is treated like no name at all, so both objects end up on the default printer,
  // which must itself be in the installed list.
  fallback.init(QStringLiteral("No Such Printer"));
  system.init();
  EXPECT_EQ(system.printerName(), fallback.printerName());
  EXPECT_TRUE(KLPrintDriverSettings::installedPrinters().contains(fallback.printerName()));
  EXPECT_EQ(KLPrintDriverSettings::pdfPrinterName(), KLPrintDriverSettings::installedPrinters().last());
  // Copies are clamped to 1 through 65535 instead of being refused: 0 and -3 become 1, 70000
  // becomes 65535, and 9 stays as it is.
  for (const auto& [asked, kept] : std::vector<std::pair<int, int>>{{0, 1}, {-3, 1}, {9, 9}, {70000, 65535}}) {
    fallback.setCopies(asked);
    EXPECT_EQ(kept, fallback.copies()) << asked;
  }
}

TEST_F(PrintSettings, PrintPanelConfirmedOrDismissedThroughTheAnswerer) {
  KLPrintDriverSettings driver = pdfDriver(a4());
  const QByteArray before = driver.serializedDriverData();
  {
    // Answer 1 dismisses the panel and answer 0, further down, confirms it. The inner block ends
    // this answerer before the next one is made.
    apptest::ScopedAnswerer answerer({1});
    EXPECT_FALSE(driver.display(nullptr));
    ASSERT_EQ(1u, answerer.requests.size());
    EXPECT_EQ(QStringLiteral("print"), answerer.requests[0].kind);
  }
  // Comparing the serialized bytes covers the whole remembered state at once: a dismissed panel
  // must leave the driver as it was.
  EXPECT_EQ(before, driver.serializedDriverData());
  apptest::ScopedAnswerer answerer({0});
  EXPECT_TRUE(driver.display(nullptr));
}

TEST_F(PrintSettings, FirstRunRemembersTheDefaultPrinterWithPrinterManagedColour) {
  {
    // This answerer is here to catch a panel that should not appear; its recorded requests must
    // stay empty while the record is built.
    apptest::ScopedAnswerer answerer({1});
    auto* record = new KLPrintSettings(KLPrintServices{apptest::context()});
    EXPECT_TRUE(answerer.requests.empty()) << "building the record shows nothing";
    const QString printer = record->driverSettings->printerName();
    EXPECT_FALSE(printer.isEmpty());
    EXPECT_EQ(printer, static_cast<QString>(settings()->mPrinter));
    // The constructor has already written the driver state under the printer's group, byte for
    // byte what the record holds, so the next run finds good data there.
    EXPECT_EQ(record->driverSettings->serializedDriverData(), stored(printer, "DriverSettings").toByteArray());
    EXPECT_EQ(QString(), stored(printer, "ColorProfile").toString());
    // The stored number 2 goes with the printer-managed intent in the record, and the empty
    // profile name above goes with it, as no profile has been chosen.
    EXPECT_EQ(2, stored(printer, "RenderIntent").toInt());
    EXPECT_EQ(kPrintCMRenderingIntentPrinterManaged, record->renderingIntent);
    EXPECT_TRUE(ZRRectEqual(record->driverSettings->imageableArea(), record->printArea));
    EXPECT_EQ(300, record->printResolution);
    EXPECT_EQ(kPrintAreaImageScaleFit, record->scaleMode);
    // Records are reference counted and start with one reference, so a test gives its record up
    // with Release and not with delete.
    record->Release();
  }
}

TEST_F(PrintSettings, StoredPrinterIsRewrittenOnlyWithoutGoodDriverData) {
  const QString pdf = KLPrintDriverSettings::pdfPrinterName();
  KLPrintDriverSettings remembered = pdfDriver(a4(QPageLayout::Landscape, 30));
  remembered.setCopies(7);  // a rewrite would store one copy
  struct Case {
    const char* name;
    QByteArray data;
    bool rewritten;
  } cases[] = {
      {"no driver data", QByteArray(), true},
      {"corrupt driver data", QByteArray("\xff\xfe", 2), true},
      {"good driver data", remembered.serializedDriverData(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings()->mPrinter = pdf;
    // The profile and intent are stored beside the driver data and are the same in every case, so
    // the checks below show that bad driver data costs the printer its layout but not its colour
    // choices.
    settings()->setPrinterSettings(pdf, c.data, QStringLiteral("Some Printer Profile"), 1);
    auto* record = new KLPrintSettings(KLPrintServices{apptest::context()});
    EXPECT_EQ(QStringLiteral("Some Printer Profile"), record->colorProfile);
    EXPECT_EQ(kPrintCMRenderingIntentPerceptual, record->renderingIntent);
    const QByteArray now = stored(pdf, "DriverSettings").toByteArray();
    if (c.rewritten) {
      EXPECT_EQ(record->driverSettings->serializedDriverData(), now);
      EXPECT_EQ(kPrintDriverPagePortrait, record->driverSettings->orientation());
    } else {
      // The stored bytes still hold seven copies, while the record restored from them starts at
      // one. Equality here therefore proves that the constructor did not write its own state back.
      EXPECT_EQ(c.data, now);
      EXPECT_EQ(kPrintDriverPageLandscape, record->driverSettings->orientation());
    }
    EXPECT_EQ(QStringLiteral("Some Printer Profile"), stored(pdf, "ColorProfile").toString());
    EXPECT_EQ(1, stored(pdf, "RenderIntent").toInt());
    record->Release();
  }
}

TEST_F(PrintSettings, PrinterNamesAreEscapedAsGroupNames) {
  // The group name is joined to its key with a slash, so a slash or backslash inside a printer's
  // name is escaped to keep it a single group. Spaces and a plain percent sign pass through
  // unchanged.
  EXPECT_EQ(QStringLiteral("Office%2F2nd%5CFloor"), KLSettings::printerGroupName(QStringLiteral("Office/2nd\\Floor")));
  EXPECT_EQ(QStringLiteral("Plain Name 100%"), KLSettings::printerGroupName(QStringLiteral("Plain Name 100%")));
  const QString name = QStringLiteral("Office/2nd\\Floor");
  settings()->setPrinterSettings(name, "bytes", QStringLiteral("P"), 0);
  const QStringList keys = settings()->store()->allKeys();
  EXPECT_TRUE(keys.contains(QStringLiteral("Office%2F2nd%5CFloor/DriverSettings"))) << keys.join(QLatin1Char(',')).toStdString();
  EXPECT_FALSE(keys.contains(QStringLiteral("Office/2nd/DriverSettings")));
  QByteArray data;
  QString profile;
  // The intent starts at 2, so the 0 expected below can only come from the store.
  int intent = 2;
  settings()->printerSettings(name, data, profile, intent);
  EXPECT_EQ(QByteArray("bytes"), data);
  EXPECT_EQ(0, intent);
  // A printer without a name has no group: nothing is read or written at the top level.
  settings()->setPrinterSettings(QString(), "top", QStringLiteral("T"), 1);
  EXPECT_FALSE(settings()->store()->allKeys().contains(QStringLiteral("DriverSettings")));
}

TEST_F(PrintSettings, ScaleModeAndCopiesOfTheRecord) {
  auto* record = new KLPrintSettings(KLPrintServices{apptest::context()});
  // A new record is on fit, so asking for fit again keeps the offset. Going over to fill clears
  // both parts of it, since an offset chosen for one mode means something else in another.
  record->imageOffset = ZRPoint{5, 6};
  record->setScaleMode(kPrintAreaImageScaleFit);
  EXPECT_EQ(5, record->imageOffset.x);
  record->setScaleMode(kPrintAreaImageScaleFill);
  EXPECT_EQ(0, record->imageOffset.x);
  EXPECT_EQ(0, record->imageOffset.y);

  // The copy gets a count of its own, starting at 1, and its own driver settings. Turning the
  // copy's page leaves the original in portrait, and each of the two needs its own Release.
  auto* copy = new KLPrintSettings(*record);
  EXPECT_EQ(1, copy->GetRefCount());
  ASSERT_NE(record->driverSettings.get(), copy->driverSettings.get());
  copy->driverSettings->setOrientation(kPrintDriverPageLandscape);
  EXPECT_EQ(kPrintDriverPagePortrait, record->driverSettings->orientation());
  EXPECT_EQ(kPrintAreaImageScaleFill, copy->scaleMode);
  copy->Release();
  record->Release();

  // Resolutions are held between 72 and 720. The request is 64 bits wide and the result 32, so a
  // large number is clamped before it is narrowed.
  for (const auto& [asked, kept] :
       std::vector<std::pair<int64_t, int32_t>>{{100000, 720}, {0, 72}, {-5, 72}, {300, 300}, {721, 720}})
    EXPECT_EQ(kept, KLPrintSettings::clampResolution(asked)) << asked;
}

// ---- Placement ----------------------------------------------------------------------------------

TEST(PrintPlacement, FitFillAndActualSize) {
  const ZRRect area{100, 200, 1000, 1000};
  const ZRRect wide{0, 0, 2000, 1000};
  // Fit: the width fills the area, the photo is centred down it and the offset is ignored.
  const KLPrintPlacement fit = KLPrintPlacement::compute(area, kPrintAreaImageScaleFit, ZRPoint{40, 40}, wide, 300, 300);
  ASSERT_TRUE(fit.valid);
  EXPECT_FLOAT_EQ(0.5f, fit.scale);
  // The scale is the smaller of 1000/2000 and 1000/1000, so the photo becomes 1000 by 500. The 500
  // left over is halved above it: 200 + 250 = 450.
  EXPECT_TRUE(ZRRectEqual((ZRRect{100, 450, 1000, 500}), fit.visible));
  EXPECT_TRUE(ZRRectEqual(wide, fit.source));

  // Fill: the height fills, left and right are cropped, a horizontal offset slides the
  // crop by ox·s and the vertical one is ignored.
  const KLPrintPlacement fill = KLPrintPlacement::compute(area, kPrintAreaImageScaleFill, ZRPoint{100, 77}, wide, 300, 300);
  ASSERT_TRUE(fill.valid);
  EXPECT_FLOAT_EQ(1.0f, fill.scale);
  EXPECT_EQ(0, fill.offset.y);
  // Fill takes the larger ratio, here 1. Centring 2000 across 1000 moves the left edge back by
  // 500, and the offset is subtracted from that, giving x = -500.
  EXPECT_TRUE(ZRRectEqual((ZRRect{100 - 500 - 100, 200, 2000, 1000}), fill.placed));
  EXPECT_TRUE(ZRRectEqual(area, fill.visible));
  // The source is the visible part taken back into photo pixels: (100 - -500) / 1 = 600.
  EXPECT_TRUE(ZRRectEqual((ZRRect{600, 0, 1000, 1000}), fill.source));
  const KLPrintPlacement tall = KLPrintPlacement::compute(area, kPrintAreaImageScaleFill, ZRPoint{100, 50},
                                                          ZRRect{0, 0, 500, 1000}, 300, 300);
  // A 500 by 1000 photo is scaled by 2 to 1000 by 2000, so its width fits exactly and its height
  // is cropped. The offset survives just along the cropped side.
  EXPECT_EQ(0, tall.offset.x);
  EXPECT_EQ(50, tall.offset.y);
  EXPECT_FLOAT_EQ(2.0f, tall.scale);

  // Actual size: the photo's own density against the print resolution.
  struct Case {
    // The scale is resolution divided by density, so 150 against 300 gives 2. A density of 0 or
    // below counts as 300, which is why -2 at 600 also gives 2. A density converted from pixels
    // per centimetre, about 299.9994, is used as it is and not rounded.
    float density, resolution, scale;
  } sizes[] = {{300, 300, 1.0f}, {118.11f * 2.54f, 300, 300.0f / (118.11f * 2.54f)}, {0, 300, 1.0f}, {-2, 600, 2.0f},
               {150, 300, 2.0f}};
  for (const Case& c : sizes) {
    const KLPrintPlacement actual =
        KLPrintPlacement::compute(area, kPrintAreaImageScaleActualSize, ZRPoint{0, 0}, wide, c.density, c.resolution);
    EXPECT_FLOAT_EQ(c.scale, actual.scale) << c.density;
  }
  const KLPrintPlacement shifted = KLPrintPlacement::compute(area, kPrintAreaImageScaleActualSize, ZRPoint{10, 20},
                                                             ZRRect{0, 0, 3000, 3000}, 300, 300);
  // At actual size both offsets count. The left edge is 100 - 1000 - 10 = -910, so the area begins
  // 1010 pixels into the photo; vertically, -820 gives 1020.
  EXPECT_TRUE(ZRRectEqual((ZRRect{100 - 1000 - 10, 200 - 1000 - 20, 3000, 3000}), shifted.placed));
  EXPECT_TRUE(ZRRectEqual((ZRRect{1010, 1020, 1000, 1000}), shifted.source));
}

TEST(PrintPlacement, NothingIsDividedByAnEmptyPhotoOrArea) {
  // The pairs are an area without width, a photo without height and an area of negative height.
  // Each must come back as not valid in every scale mode, before any ratio is taken.
  for (const auto& [area, bounds] : std::vector<std::pair<ZRRect, ZRRect>>{
           {{0, 0, 0, 100}, {0, 0, 10, 10}}, {{0, 0, 100, 100}, {0, 0, 10, 0}}, {{0, 0, 100, -4}, {0, 0, 10, 10}}}) {
    for (KLPrintAreaImageScaleMode mode : {kPrintAreaImageScaleFill, kPrintAreaImageScaleFit, kPrintAreaImageScaleActualSize})
      EXPECT_FALSE(KLPrintPlacement::compute(area, mode, ZRPoint{0, 0}, bounds, 300, 300).valid);
  }
}

// ---- Packed rows of a print image ---------------------------------------------------------------

TEST(PrintImageReader, RunsStartAtTheirPixelAndWrapAtTheRectanglesEdge) {
  __ZRImage* image = nullptr;
  ASSERT_EQ(0, ZRImageCreateWithParams2(ZRRect{0, 0, 10, 4}, 8, 4, kZRColorSpaceRGB, 1, kZRImageDataSourceTiled, &image));
  std::vector<uint8_t> pixels(10 * 4 * 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 10; ++x) {
      // Each pixel stores its own column and row in its first two bytes, so the bytes served later
      // tell where in the image they came from.
      uint8_t* p = &pixels[(y * 10 + x) * 4];
      p[0] = static_cast<uint8_t>(x);
      p[1] = static_cast<uint8_t>(y);
      p[2] = 7;
      p[3] = 255;
    }
  ASSERT_EQ(0, ZRImageWrite(image, ZRRect{0, 0, 10, 4}, 0, -1, pixels.data(), 10 * 4));
  // The rectangle lies inside the image with pixels left over on both sides. A reader that forgot
  // its origin, or stepped by the image's row instead of the rectangle's, would return the wrong
  // coordinates.
  const KLPrintImageReader reader(image, ZRRect{2, 1, 5, 3});
  ASSERT_EQ(20, reader.rowBytes());
  EXPECT_EQ(60, reader.totalBytes());
  // Byte 34 is in row 1, pixel 3 (the middle of its bytes): the run starts at that pixel,
  // takes pixel 4, then goes on at the left edge of row 2. 17 bytes ask for 4 pixels.
  std::vector<uint8_t> out(17, 0xAA);
  // Byte 34 is 14 bytes into row 1, and 14 / 4 gives pixel 3. The return value counts bytes
  // written, 16 for four whole pixels, not the 17 asked for.
  ASSERT_EQ(16u, reader.bytesAtPosition(out.data(), 34, out.size()));
  const int expected[4][2] = {{2 + 3, 1 + 1}, {2 + 4, 1 + 1}, {2, 1 + 2}, {3, 1 + 2}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(expected[i][0], out[i * 4]) << i;
    EXPECT_EQ(expected[i][1], out[i * 4 + 1]) << i;
  }
  // The seventeenth byte keeps its filler, so nothing is written beyond the count returned.
  EXPECT_EQ(0xAA, out[16]);
  // Past the last row nothing more is served; a pixel fragment is not a pixel.
  EXPECT_EQ(4u, reader.bytesAtPosition(out.data(), 56, 17));
  EXPECT_EQ(0u, reader.bytesAtPosition(out.data(), 0, 3));
  // Position 60 equals totalBytes, the first position past the end, and the answer is 0. The read
  // at 56 above found one pixel left and served 4 bytes of the 17 requested.
  EXPECT_EQ(0u, reader.bytesAtPosition(out.data(), 60, 8));
  ZRImageRelease(image);
}

}  // namespace
