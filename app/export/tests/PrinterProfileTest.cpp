// The printer's own profile from the print system: which "*cupsICCProfile" of a PPD is the
// one for the printer's defaults, the PPD and profile files found where the print server
// keeps them, and what is refused (a queue name that leaves the PPD folder, a profile that
// is no RGB profile, files that are not there); a printer's pages go into the chosen
// profile, else the printer's, else sRGB.
#include "AppTestSupport.h"
#include "KLPrintSpoolerJob.h"
#include "KLPrinterProfile.h"
#include "OutputChartSupport.h"

#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRColorTransform.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(PrinterProfile, ThePpdEntryForThePrintersDefaultsIsTheMostSpecificThatFits) {
  const QString folder = QStringLiteral("/usr/share/cups/profiles");
  const QByteArray defaults = "*DefaultColorModel: RGB\n*DefaultMediaType: Plain\n*DefaultResolution: 600dpi\n";
  const struct {
    const char* name;
    QByteArray ppd;
    QString expected;
  } cases[] = {
      {"no profile", defaults + "*ColorDevice: True\n", QString()},
      {"one for every setting", "*cupsICCProfile ../Colour: \"any.icc\"\n", folder + QStringLiteral("/any.icc")},
      {"most specific of those that fit",
       defaults + "*cupsICCProfile ../Any: \"any.icc\"\n*cupsICCProfile RGB..: \"rgb.icc\"\n"
                  "*cupsICCProfile RGB.Glossy.600dpi/Glossy: \"glossy.icc\"\n"
                  "*cupsICCProfile RGB.Plain./Plain: \"plain.icc\"\n*cupsICCProfile Gray..: \"grey.icc\"\n",
       folder + QStringLiteral("/plain.icc")},
      {"the colour model before the media", defaults + "*cupsICCProfile .Plain.600dpi: \"media.icc\"\n"
                                                       "*cupsICCProfile RGB..: \"model.icc\"\n",
       folder + QStringLiteral("/model.icc")},
      {"only another model's", defaults + "*cupsICCProfile Gray..: \"grey.icc\"\n", QString()},
      {"an absolute file, CR LF lines and comments",
       "*%cupsICCProfile ../Commented: \"no.icc\"\r\n*DefaultColorModel: CMYK\r\n"
       "*cupsICCProfile CMYK../Colour: \"/opt/printer/colour.icc\"\r\n",
       QStringLiteral("/opt/printer/colour.icc")},
      {"an empty file name", "*cupsICCProfile ../Colour: \"\"\n", QString()},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.expected, KLPrinterProfile::profileFileInPpd(c.ppd, folder)) << c.name;
}

class PrinterProfileFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    ASSERT_TRUE(mRoot.isValid());
    ASSERT_TRUE(QDir().mkpath(mRoot.filePath(QStringLiteral("server/ppd"))));
    ASSERT_TRUE(QDir().mkpath(mRoot.filePath(QStringLiteral("data/profiles"))));
    mServerRoot = qgetenv("CUPS_SERVERROOT");
    mDataDir = qgetenv("CUPS_DATADIR");
    qputenv("CUPS_SERVERROOT", mRoot.filePath(QStringLiteral("server")).toUtf8());
    qputenv("CUPS_DATADIR", mRoot.filePath(QStringLiteral("data")).toUtf8());
  }
  void TearDown() override {
    for (const auto& [name, value] : {std::pair{"CUPS_SERVERROOT", mServerRoot}, std::pair{"CUPS_DATADIR", mDataDir}})
      value.isNull() ? qunsetenv(name) : qputenv(name, value);
  }
  void write(const QString& relative, const QByteArray& bytes) {
    QFile file(mRoot.filePath(relative));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  void writeProfile(const QString& relative, charttest::ChartProfile kind) {
    cmsHPROFILE profile = charttest::CreateProfile(kind);
    write(relative, charttest::ProfileBytes(profile));
    cmsCloseProfile(profile);
  }

  QTemporaryDir mRoot;
  QByteArray mServerRoot, mDataDir;
};

TEST_F(PrinterProfileFiles, ThePrintersProfileLoadsFromItsPpdAndOnlyAnRGBOneIsTaken) {
  writeProfile(QStringLiteral("data/profiles/wide.icc"), charttest::ChartProfile::kProPhoto);
  writeProfile(QStringLiteral("data/profiles/grey.icc"), charttest::ChartProfile::kGrey);
  write(QStringLiteral("data/profiles/broken.icc"), QByteArray(300, 'x'));
  write(QStringLiteral("server/ppd/Wide.ppd"), "*cupsICCProfile ../Wide: \"wide.icc\"\n");
  write(QStringLiteral("server/ppd/Grey.ppd"), "*cupsICCProfile ../Grey: \"grey.icc\"\n");
  write(QStringLiteral("server/ppd/Broken.ppd"), "*cupsICCProfile ../Broken: \"broken.icc\"\n");
  write(QStringLiteral("server/ppd/Gone.ppd"), "*cupsICCProfile ../Gone: \"gone.icc\"\n");
  // A PPD outside the PPD folder, which a queue name with a path must not reach.
  write(QStringLiteral("server/Outside.ppd"), "*cupsICCProfile ../Wide: \"wide.icc\"\n");

  __ZRColorProfile* wide = KLPrinterProfile::create(QStringLiteral("Wide"));
  ASSERT_NE(nullptr, wide);
  EXPECT_TRUE(ZRColorProfileIsValid(wide));
  // It is the PPD's profile: a colour goes into it as Little CMS takes it there.
  __ZRColorProfile* srgb = ZRColorProfileCreateStandard(kZRColorProfileSRGB);
  ASSERT_NE(nullptr, srgb);
  uint8_t r = 40, g = 170, b = 61;
  ASSERT_EQ(0, ZRColorProfileConvertColor(srgb, wide, &r, &g, &b, kZRColorProfileIntentRelativeColorimetric));
  cmsHPROFILE lcmsSRGB = cmsCreate_sRGBProfile(), lcmsWide = charttest::CreateProfile(charttest::ChartProfile::kProPhoto);
  const auto expected = charttest::Transformed(lcmsSRGB, {40 / 255.0, 170 / 255.0, 61 / 255.0}, lcmsWide);
  EXPECT_NEAR(expected[0] * 255, r, 2);
  EXPECT_NEAR(expected[1] * 255, g, 2);
  EXPECT_NEAR(expected[2] * 255, b, 2);
  cmsCloseProfile(lcmsSRGB);
  cmsCloseProfile(lcmsWide);

  // A printer's pages: into the chosen profile when there is one, else the printer's,
  // else sRGB.
  __ZRColorProfile* target = KLPrintSpoolerJob::printerTarget(QStringLiteral("Wide"), srgb);
  EXPECT_EQ(srgb, target);
  ZRColorProfileRelease(target);
  target = KLPrintSpoolerJob::printerTarget(QStringLiteral("Wide"), nullptr);
  ASSERT_NE(nullptr, target);
  CFDataRef wideBytes = ZRColorProfileGetICCData(wide), targetBytes = ZRColorProfileGetICCData(target);
  EXPECT_TRUE(CFEqual(wideBytes, targetBytes));
  CFRelease(wideBytes);
  CFRelease(targetBytes);
  ZRColorProfileRelease(target);
  target = KLPrintSpoolerJob::printerTarget(QStringLiteral("No Such Printer"), nullptr);
  EXPECT_EQ(kZRColorProfileSRGB, ZRColorProfileGetStandard(target));
  ZRColorProfileRelease(target);
  ZRColorProfileRelease(srgb);
  ZRColorProfileRelease(wide);

  for (const char* refused : {"Grey", "Broken", "Gone", "No Such Printer", "../Outside", "", ".."})
    EXPECT_EQ(nullptr, KLPrinterProfile::create(QString::fromUtf8(refused))) << refused;
}

}  // namespace
