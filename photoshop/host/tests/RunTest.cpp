// pshost-run end to end: the test bundle built beside these tests is loaded by pshost-run,
// changes a document read from a PSD file, and the result is saved as PSD and read back.
#include "ZRTestPaths.h"
#include "PSHostTestSupport.h"
#include "JPEGFixtures.h"
#include "PeakMemory.h"
#include "PsdToolsReader.h"

#include "CPSDAlphaChannels.h"
#include "CPSDocBridge.h"
#include "CPSRunFiles.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

#include <functional>

using namespace pshosttest;

namespace {

struct RunOutcome {
  int status = -1;
  QString output;
  QString errors;
};

RunOutcome PshostRun(const QStringList& arguments) {
  QProcess process;
  process.start(zrTestPath("PSHOST_RUN"), arguments);
  RunOutcome run;
  if (!process.waitForFinished(60000)) return run;
  run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.output = QString::fromUtf8(process.readAllStandardOutput());
  run.errors = QString::fromUtf8(process.readAllStandardError());
  return run;
}

// Writes the descriptor text to `name` in the folder; its path.
QString WriteDescriptor(const QTemporaryDir& folder, const QString& name, const QByteArray& json) {
  QFile file(folder.filePath(name));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
  file.write(json);
  return file.fileName();
}

TEST(RunTest, ABundleChangesADocumentThatIsSavedAsPSDAndReadBack) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string input = folder.filePath("in.psd").toStdString();
  const std::string output = folder.filePath("out.psd").toStdString();
  std::string error;
  ASSERT_EQ(CPSRunFiles::Save(Content(6, 4, 3, {u"A"}), u"in", input, error), 0) << error;
  QFile descriptor(folder.filePath("paint.json"));
  ASSERT_TRUE(descriptor.open(QIODevice::WriteOnly));
  descriptor.write(R"([["Nm  ", {"string": "Painted"}], ["Lvl ", {"int": 200}]])");
  descriptor.close();

  const RunOutcome run = PshostRun({"--bundle", zrTestPath("PSHOST_TEST_BUNDLE"), "--open", QString::fromStdString(input), "--event",
                             "$com.mavrel.pshost.test.automation", "--descriptor", descriptor.fileName(), "--save",
                             QString::fromStdString(output), "--recording", folder.filePath("recording.txt")});
  ASSERT_EQ(run.status, 0) << run.errors.toStdString();
  EXPECT_TRUE(run.output.startsWith("result 0 ")) << run.output.toStdString();
  EXPECT_TRUE(run.output.contains(R"(["Rslt",{"int":24}])")) << run.output.toStdString();

  PSEmuContent saved;
  std::u16string title;
  ASSERT_EQ(CPSRunFiles::Open(output, saved, title, error), 0) << error;
  ASSERT_EQ(saved.layers.size(), 3u);
  EXPECT_TRUE(saved.layers[0].background);
  const PSEmuLayer& painted = saved.layers[2];
  EXPECT_EQ(std::u16string(painted.name), u"Painted");
  EXPECT_EQ(painted.colour[0].bytes, std::vector<uint8_t>(24, 200));
  EXPECT_EQ(painted.colour[1].bytes, std::vector<uint8_t>(24, 0));
  EXPECT_EQ(painted.transparency.bytes, std::vector<uint8_t>(24, 255));

  // The recording holds the nested plays in the order they ran.
  QFile recording(folder.filePath("recording.txt"));
  ASSERT_TRUE(recording.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(recording.readAll()).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 5) << lines.join("\n").toStdString();
  EXPECT_TRUE(lines[0].startsWith("play Mk   2 ")) << lines[0].toStdString();
  EXPECT_TRUE(lines[1].startsWith("play $com.mavrel.pshost.test.filter 2 ")) << lines[1].toStdString();
  EXPECT_EQ(lines[2], "suspendHistory Test Paint -> 0");
  EXPECT_TRUE(lines[3].startsWith("play $com.mavrel.pshost.test.automation 2 ")) << lines[3].toStdString();
  EXPECT_TRUE(lines[4].startsWith("recorded ")) << lines[4].toStdString();
}

TEST(RunTest, WrongArgumentsAndFailuresEndWithTheirStatus) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  EXPECT_EQ(PshostRun({"--open"}).status, 2);
  EXPECT_EQ(PshostRun({"--open", "x.psd", "--descriptor", "d.json"}).status, 2);  // a descriptor without an event
  EXPECT_EQ(PshostRun({"--open", "x.psd", "--event", "Mk  ", "--options", "7"}).status, 2);
  const RunOutcome missing = PshostRun({"--open", folder.filePath("missing.psd"), "--event", "Mk  "});
  EXPECT_EQ(missing.status, 1);
  EXPECT_TRUE(missing.errors.contains("cannot read")) << missing.errors.toStdString();
  // An event the host does not carry out fails, and nothing is saved.
  const std::string input = folder.filePath("in.psd").toStdString();
  std::string error;
  ASSERT_EQ(CPSRunFiles::Save(Content(2, 2, 3, {}), u"in", input, error), 0) << error;
  const RunOutcome unknown = PshostRun({"--open", QString::fromStdString(input), "--event", "Fl  ", "--save", folder.filePath("out.psd")});
  EXPECT_EQ(unknown.status, 1);
  EXPECT_TRUE(unknown.output.startsWith("result -25920 ")) << unknown.output.toStdString();
  EXPECT_TRUE(unknown.errors.contains("the command is not available now (-25920)")) << unknown.errors.toStdString();
  EXPECT_FALSE(QFile::exists(folder.filePath("out.psd")));
  // A file that is no PSD: the reason in words and its code.
  QFile damaged(folder.filePath("damaged.psd"));
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  damaged.write("8BPS\0\1 and then nothing a reader could use");
  damaged.close();
  const RunOutcome unreadable = PshostRun({"--open", damaged.fileName(), "--event", "Mk  "});
  EXPECT_EQ(unreadable.status, 1);
  EXPECT_TRUE(unreadable.errors.contains(QRegularExpression(R"(cannot read .*damaged\.psd: [a-z][^()]* \(-?[0-9]+\))")))
      << unreadable.errors.toStdString();
  // A descriptor file that is no descriptor is refused with the reason.
  QFile bad(folder.filePath("bad.json"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write(R"({"not": "pairs"})");
  bad.close();
  const RunOutcome refused = PshostRun({"--open", QString::fromStdString(input), "--event", "Mk  ", "--descriptor", bad.fileName()});
  EXPECT_EQ(refused.status, 1);
  EXPECT_TRUE(refused.errors.contains("descriptor")) << refused.errors.toStdString();
}

TEST(RunTest, HelpListsOptionsEventsTheDescriptorFormAndAResize) {
  const RunOutcome help = PshostRun({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.errors.isEmpty()) << help.errors.toStdString();
  for (const char* part : {"--bundle", "--open", "--event", "--descriptor", "--options", "--save", "--recording",
                           "ImgS", "slct", "$convertToProfile", "engine.automation", "[key, value]",
                           "{\"unit\": \"#Pxl\", \"value\": 800}", "A worked resize", "--descriptor twice.json", ".kwv"})
    EXPECT_TRUE(help.output.contains(QString::fromUtf8(part))) << part;
  // Help wins over everything else on the line and touches no file.
  EXPECT_EQ(PshostRun({"--open", "/nonexistent/x.psd", "--help"}).status, 0);
}

TEST(RunTest, AFileWithoutAnEventIsOpenedAndSavedAsItIs) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string input = folder.filePath("in.psd").toStdString();
  std::string error;
  const PSEmuContent before = Content(5, 3, 3, {u"A"});
  ASSERT_EQ(CPSRunFiles::Save(before, u"in", input, error), 0) << error;
  const RunOutcome run = PshostRun({"--open", QString::fromStdString(input), "--save", folder.filePath("copy.psd")});
  ASSERT_EQ(run.status, 0) << run.errors.toStdString();
  EXPECT_TRUE(run.output.isEmpty());
  PSEmuContent after;
  std::u16string title;
  ASSERT_EQ(CPSRunFiles::Open(folder.filePath("copy.psd").toStdString(), after, title, error), 0) << error;
  ASSERT_EQ(after.layers.size(), before.layers.size());
  for (size_t l = 0; l < before.layers.size(); ++l)
    for (size_t c = 0; c < before.layers[l].colour.size(); ++c)
      EXPECT_EQ(after.layers[l].colour[c].bytes, before.layers[l].colour[c].bytes) << l << " " << c;
}

// Image Size and Canvas Size to a size whose planes no machine of today could hold are
// refused with the memory code before a plane is made, and nothing is saved; a size the
// host can hold is carried out.
TEST(RunTest, SizesTheHostCannotHoldAreRefusedBeforeAnyPixelIsMade) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string input = folder.filePath("in.psd").toStdString();
  std::string error;
  ASSERT_EQ(CPSRunFiles::Save(Content(6, 4, 3, {u"A"}), u"in", input, error), 0) << error;
  struct Case {
    const char* event;
    int width, height;
    const char* result;
  };
  const Case cases[] = {{"CnvS", 300000, 300000, "result -108 "}, {"ImgS", 300000, 300000, "result -108 "},
                        {"CnvS", 12, 8, "result 0 "}, {"ImgS", 12, 8, "result 0 "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.event) + " " + std::to_string(c.width) + " x " + std::to_string(c.height));
    QFile descriptor(folder.filePath("size.json"));
    ASSERT_TRUE(descriptor.open(QIODevice::WriteOnly | QIODevice::Truncate));
    descriptor.write(QStringLiteral(R"([["Wdth", {"unit": "#Pxl", "value": %1}], ["Hght", {"unit": "#Pxl", "value": %2}]])")
                         .arg(c.width)
                         .arg(c.height)
                         .toUtf8());
    descriptor.close();
    const QString output = folder.filePath("out.psd");
    QFile::remove(output);
    const RunOutcome run = PshostRun({"--open", QString::fromStdString(input), "--event", c.event, "--descriptor",
                                      descriptor.fileName(), "--save", output});
    EXPECT_TRUE(run.output.startsWith(c.result)) << run.output.toStdString() << run.errors.toStdString();
    const bool done = std::string(c.result) == "result 0 ";
    EXPECT_EQ(run.status, done ? 0 : 1) << run.errors.toStdString();
    EXPECT_EQ(QFile::exists(output), done);
    if (!done) continue;
    PSEmuContent saved;
    std::u16string title;
    ASSERT_EQ(CPSRunFiles::Open(output.toStdString(), saved, title, error), 0) << error;
    EXPECT_EQ(saved.width, c.width);
    EXPECT_EQ(saved.height, c.height);
  }
}

// On a flat document (a 64 x 64 PSD without layers) as on a layered one: Image Size and
// Canvas Size to 300,000 x 300,000 are refused before a plane is made, and no file is
// written, whatever the format saved to; a file already there stays as it was.
TEST(RunTest, SizesTheHostCannotHoldAreRefusedOnAFlatDocument) {
  if (!flatpsd::Installed()) GTEST_SKIP() << "python3-psd-tools or python3-tifffile is not installed";
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString input = folder.filePath("flat.psd");
  ASSERT_EQ(flatpsd::Make(input, "psd-tools")["layers"].toInt(), 0);
  const QString descriptor = WriteDescriptor(
      folder, "size.json", R"([["Wdth", {"unit": "#Pxl", "value": 300000}], ["Hght", {"unit": "#Pxl", "value": 300000}]])");
  for (const char* event : {"ImgS", "CnvS"}) {
    for (const char* name : {"out.psb", "out.tif"}) {
      for (bool existing : {false, true}) {
        SCOPED_TRACE(std::string(event) + " to " + name + (existing ? " over a file" : ""));
        const QString output = folder.filePath(name);
        QFile::remove(output);
        QFile was(output);
        if (existing) {
          ASSERT_TRUE(was.open(QIODevice::WriteOnly));
          was.write("the file that was there");
          was.close();
        }
        const RunOutcome run = PshostRun({"--open", input, "--event", event, "--descriptor", descriptor, "--save", output});
        EXPECT_TRUE(run.output.startsWith("result -108 ")) << run.output.toStdString() << run.errors.toStdString();
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(QFile::exists(output), existing);
        if (existing && was.open(QIODevice::ReadOnly)) {
          EXPECT_EQ(was.readAll(), QByteArray("the file that was there"));
        }
      }
    }
  }
}

// A document wider or taller than a PSD holds is refused by the PSD save with the reason
// and the way out, and written as a PSB; a file already at the place stays as it was.
TEST(RunTest, APSDSaveSaysItHoldsAtMostThirtyThousandPixelsASide) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string input = folder.filePath("in.psd").toStdString();
  std::string error;
  ASSERT_EQ(CPSRunFiles::Save(Content(6, 4, 3, {u"A"}), u"in", input, error), 0) << error;
  struct Case {
    int width, height;
    const char* text;  // the size as the message gives it
  };
  for (const Case& c : {Case{30001, 4, "30001 x 4"}, Case{6, 30001, "6 x 30001"}}) {
    SCOPED_TRACE(c.text);
    const QString descriptor = WriteDescriptor(
        folder, "size.json",
        QStringLiteral(R"([["Wdth", {"unit": "#Pxl", "value": %1}], ["Hght", {"unit": "#Pxl", "value": %2}]])")
            .arg(c.width)
            .arg(c.height)
            .toUtf8());
    const QString psd = folder.filePath("out.psd"), psb = folder.filePath("out.psb");
    QFile was(psd);
    ASSERT_TRUE(was.open(QIODevice::WriteOnly | QIODevice::Truncate));
    was.write("the file that was there");
    was.close();
    const RunOutcome refused = PshostRun({"--open", QString::fromStdString(input), "--event", "CnvS", "--descriptor", descriptor, "--save", psd});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.errors.contains("a PSD holds at most 30,000 pixels a side")) << refused.errors.toStdString();
    EXPECT_TRUE(refused.errors.contains(c.text)) << refused.errors.toStdString();
    EXPECT_TRUE(refused.errors.contains("a PSB (.psb) holds up to 300,000 pixels a side")) << refused.errors.toStdString();
    ASSERT_TRUE(was.open(QIODevice::ReadOnly));
    EXPECT_EQ(was.readAll(), QByteArray("the file that was there"));
    was.close();
    const RunOutcome written = PshostRun({"--open", QString::fromStdString(input), "--event", "CnvS", "--descriptor", descriptor, "--save", psb});
    ASSERT_EQ(written.status, 0) << written.errors.toStdString();
    PSEmuContent saved;
    std::u16string title;
    ASSERT_EQ(CPSRunFiles::Open(psb.toStdString(), saved, title, error), 0) << error;
    EXPECT_EQ(saved.width, c.width);
    EXPECT_EQ(saved.height, c.height);
  }
}

// A JPEG of a few hundred bytes that declares 20000 x 20000 and closes its scan after ten
// bytes with a real end of image opens as the strip its bytes give, and is saved as that.
TEST(RunTest, AJPEGThatDeclaresMoreThanItsBytesHoldOpensAsItsStrip) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string small = folder.filePath("small.jpg").toStdString();
  std::string error;
  ASSERT_EQ(CPSRunFiles::Save(Content(16, 16, 3, {}), u"small", small, error), 0) << error;
  QFile file(QString::fromStdString(small));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray read = file.readAll();
  file.close();
  const std::vector<uint8_t> jpeg = zrtest::jpeg::ScanCutBefore(
      zrtest::jpeg::Declaring(std::vector<uint8_t>(read.begin(), read.end()), 20000, 20000), 10, {0xFF, 0xD9});
  QFile bomb(folder.filePath("bomb.jpg"));
  ASSERT_TRUE(bomb.open(QIODevice::WriteOnly));
  bomb.write(reinterpret_cast<const char*>(jpeg.data()), static_cast<qint64>(jpeg.size()));
  bomb.close();

  const RunOutcome run = PshostRun({"--open", bomb.fileName(), "--save", folder.filePath("out.psd")});
  ASSERT_EQ(run.status, 0) << run.errors.toStdString();
  PSEmuContent saved;
  std::u16string title;
  ASSERT_EQ(CPSRunFiles::Open(folder.filePath("out.psd").toStdString(), saved, title, error), 0) << error;
  EXPECT_EQ(saved.width, 20000);
  EXPECT_GE(saved.height, 1);
  EXPECT_LE(saved.height, 64);
}

// The same file arithmetic-coded, as cjpeg -arithmetic writes it, opens as the strip its
// bytes can hold, however its scan is cut; progressive, it is refused with the reason.
TEST(RunTest, AnArithmeticCodedJPEGThatDeclaresMoreThanItsBytesHoldOpensAsItsStrip) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QFile picture(folder.filePath("small.ppm"));
  ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
  picture.write("P6 16 16 255\n");
  for (int i = 0; i < 16 * 16; ++i) picture.write(QByteArray(1, char(i)) + QByteArray(1, char(255 - i)) + QByteArray(1, char(i * 7)));
  picture.close();
  for (bool progressive : {false, true}) {
    QProcess cjpeg;
    QStringList arguments{"-arithmetic"};
    if (progressive) arguments << "-progressive";
    cjpeg.start("/usr/bin/cjpeg", arguments << picture.fileName());
    if (!cjpeg.waitForFinished(60000) || cjpeg.exitCode() != 0) GTEST_SKIP() << "cjpeg (libjpeg-turbo-progs) is not installed";
    const QByteArray encoded = cjpeg.readAllStandardOutput();
    const std::vector<uint8_t> declared = zrtest::jpeg::Declaring(std::vector<uint8_t>(encoded.begin(), encoded.end()), 20000, 20000);
    for (const std::vector<uint8_t>& tail : {std::vector<uint8_t>{0xFF, 0xD9}, std::vector<uint8_t>{}}) {
      SCOPED_TRACE(std::string(progressive ? "progressive" : "baseline") + (tail.empty() ? ", cut" : ", closed by its end"));
      const std::vector<uint8_t> jpeg = zrtest::jpeg::ScanCutBefore(declared, 10, tail);
      QFile bomb(folder.filePath("bomb.jpg"));
      ASSERT_TRUE(bomb.open(QIODevice::WriteOnly | QIODevice::Truncate));
      bomb.write(reinterpret_cast<const char*>(jpeg.data()), static_cast<qint64>(jpeg.size()));
      bomb.close();
      const QString output = folder.filePath("out.psd");
      QFile::remove(output);
      const RunOutcome run = PshostRun({"--open", bomb.fileName(), "--save", output});
      if (progressive) {
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.errors.contains("cannot read")) << run.errors.toStdString();
        EXPECT_FALSE(QFile::exists(output));
        continue;
      }
      ASSERT_EQ(run.status, 0) << run.errors.toStdString();
      PSEmuContent saved;
      std::u16string title;
      std::string error;
      ASSERT_EQ(CPSRunFiles::Open(output.toStdString(), saved, title, error), 0) << error;
      EXPECT_EQ(saved.width, 20000);
      EXPECT_GE(saved.height, 1);
      // 1 Mi blocks at 7,500 a row of blocks: 140 rows of 16 pixels.
      EXPECT_LE(saved.height, 140 * 16);
    }
  }
}

// 16-bit samples of a file pass through the host's 0..32768, so a value may come back one
// step away; 0 and 65535 come back as they were.
void ExpectSamplesNear(const QJsonArray& got, const QJsonArray& want, const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (int i = 0; i < want.size(); ++i)
    ASSERT_LE(std::abs(got[i].toInt() - want[i].toInt()), 1) << what << " sample " << i;
}

// However the file stores its merged image, an open and save alone keeps the alpha
// channel (its name and its samples, within the one step of the host's 16-bit range) and
// the layers, as psd-tools reads both files.
TEST(RunTest, ALayeredSixteenBitPSDKeepsItsAlphaChannelThroughOpenAndSave) {
  if (!psdtools::Installed()) GTEST_SKIP() << "python3-psd-tools is not installed";
  for (const char* storage : {"raw", "rle", "zip", "zip-prediction"}) {
    SCOPED_TRACE(storage);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString input = folder.filePath("alpha.psd"), output = folder.filePath("copy.psd");
    psdtools::Make(input, storage);
    const QJsonObject before = psdtools::Dump(input);
    ASSERT_EQ(before["channels"].toInt(), 4);
    const RunOutcome run = PshostRun({"--open", input, "--save", output});
    ASSERT_EQ(run.status, 0) << run.errors.toStdString();
    const QJsonObject after = psdtools::Dump(output);
    EXPECT_EQ(after["width"].toInt(), 10);
    EXPECT_EQ(after["depth"].toInt(), 16);
    ASSERT_EQ(after["channels"].toInt(), 4);
    EXPECT_EQ(after["alpha_names"].toArray(), QJsonArray{"Mask A"});
    // The alpha channel is the merged image's fourth plane.
    for (int c = 0; c < 4; ++c)
      ExpectSamplesNear(after["merged"].toArray()[c].toArray(), before["merged"].toArray()[c].toArray(), "merged " + std::to_string(c));
    // The host keeps every layer over the whole canvas: a layer comes back with its pixels
    // where they were, the rest of the canvas clear around it.
    const QJsonArray layers = after["layers"].toArray(), original = before["layers"].toArray();
    ASSERT_EQ(layers.size(), 2);
    for (int l = 0; l < layers.size(); ++l) {
      const QJsonObject layer = layers[l].toObject(), was = original[l].toObject();
      EXPECT_EQ(layer["name"], was["name"]);
      const QJsonArray box = was["bbox"].toArray(), canvas = layer["bbox"].toArray();
      ASSERT_EQ(canvas, (QJsonArray{0, 0, 10, 6}));
      const int left = box[0].toInt(), top = box[1].toInt(), width = box[2].toInt() - left, height = box[3].toInt() - top;
      for (int c = 0; c < 3; ++c) {
        const QJsonArray all = layer["colour"].toArray()[c].toArray();
        QJsonArray inside;
        for (int y = top; y < top + height; ++y)
          for (int x = left; x < left + width; ++x) inside.append(all[y * 10 + x]);
        ExpectSamplesNear(inside, was["colour"].toArray()[c].toArray(), was["name"].toString().toStdString() + " " + std::to_string(c));
      }
    }
  }
}

// Looking for alpha channels to take out of a PSD costs no more than its header and
// resources when they name none: a large file is not read whole into memory only to be
// read again by the library.
TEST(RunTest, AFileThatNamesNoAlphaChannelIsNotReadWholeToLookForThem) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath("large.psd");
  constexpr qint64 kLayerSectionBytes = qint64{96} << 20;
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // 2000 x 2000 RGB at 8 bits, no colour mode data, no resources, then a layer section the
  // splitter has no reason to look at (left as a hole in the file).
  const char header[] = {'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0x07, char(0xD0), 0, 0, 0x07, char(0xD0),
                         0, 8, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0x06, 0, 0, 0};
  ASSERT_EQ(file.write(header, sizeof header), qint64{sizeof header});
  ASSERT_TRUE(file.resize(qint64{sizeof header} + kLayerSectionBytes));
  file.close();
  if (!zrtest::RestartPeakMemory()) GTEST_SKIP() << "the kernel does not let the peak start again";
  const long before = zrtest::StatusKilobytes("VmRSS");
  std::vector<CPSDAlphaChannels::Channel> channels;
  std::vector<uint8_t> rest;
  std::string error;
  EXPECT_EQ(CPSDAlphaChannels::Split(path.toStdString(), channels, rest, error, UINT64_MAX), 0) << error;
  const long grown = zrtest::StatusKilobytes("VmHWM") - before;
  EXPECT_TRUE(channels.empty());
  EXPECT_TRUE(rest.empty());
  EXPECT_LT(grown, 16 * 1024) << "kB more at the peak";
}

// A names block padded inside its stated size reads as one name more than there are alpha
// channels; the channel and its name still come through an open and save, samples and all.
TEST(RunTest, AnAlphaChannelWhoseNamesBlockIsPaddedKeepsItsNameAndSamples) {
  if (!psdtools::Installed()) GTEST_SKIP() << "python3-psd-tools is not installed";
  for (const char* names : {"padded", "padded-unicode"}) {
    SCOPED_TRACE(names);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString input = folder.filePath("padded.psd"), output = folder.filePath("copy.psd");
    psdtools::Make(input, QString(), names);
    const QJsonObject before = psdtools::Dump(input);
    ASSERT_EQ(before["channels"].toInt(), 4);
    const RunOutcome run = PshostRun({"--open", input, "--save", output});
    ASSERT_EQ(run.status, 0) << run.errors.toStdString();
    const QJsonObject after = psdtools::Dump(output);
    ASSERT_EQ(after["channels"].toInt(), 4);
    EXPECT_EQ(after["alpha_names"].toArray(), QJsonArray{"Mask A"});
    ExpectSamplesNear(after["merged"].toArray()[3].toArray(), before["merged"].toArray()[3].toArray(), "alpha");
  }
}

// A file whose merged image, where its alpha channels are, ends early is refused with the
// reason, however it is stored.
TEST(RunTest, AFileWhoseAlphaChannelsAreCutShortIsRefused) {
  if (!psdtools::Installed()) GTEST_SKIP() << "python3-psd-tools is not installed";
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  for (const char* storage : {"raw", "rle", "zip"}) {
    SCOPED_TRACE(storage);
    const QString path = folder.filePath(QString("cut-%1.psd").arg(storage));
    psdtools::Make(path, storage);
    QFile file(path);
    ASSERT_TRUE(file.resize(file.size() - 40));
    PSEmuContent content;
    std::u16string title;
    std::string error;
    EXPECT_NE(CPSRunFiles::Open(path.toStdString(), content, title, error), 0);
    EXPECT_NE(error.find("is damaged or cut short"), std::string::npos) << error;
  }
}

// Alpha channels written by the host's save read back as they were: names (also beyond
// Latin-1) and every sample, for 8-bit (run-length packed) and 16-bit (zip) merged images,
// over a background and over transparent layers alone.
TEST(RunTest, AlphaChannelsComeBackFromASavedPSD) {
  struct Case {
    int32_t mode;
    bool background;
  };
  for (const Case& c : {Case{3, true}, Case{3, false}, Case{11, true}, Case{11, false}}) {
    SCOPED_TRACE(std::to_string(c.mode) + (c.background ? " over a background" : " without a background"));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string path = folder.filePath("alphas.psd").toStdString();
    PSEmuContent content = Content(7, 5, c.mode, {u"Top"}, c.background);
    for (const std::u16string& name : {std::u16string(u"Mask A"), std::u16string(u"Ma\u0161ke \u2600")}) {
      PSEmuPlane plane = Plane(content, 0);
      for (size_t i = 0; i < plane.bytes.size(); ++i) plane.bytes[i] = static_cast<uint8_t>(i * 37 + name.size());
      if (content.Depth() == 16)  // inside the host's 0..32768
        for (size_t i = 1; i < plane.bytes.size(); i += 2) plane.bytes[i] &= 0x7f;
      content.alphas.push_back(PSEmuAlpha{name, false, plane});
    }
    std::string error;
    ASSERT_EQ(CPSRunFiles::Save(content, u"alphas", path, error), 0) << error;
    PSEmuContent back;
    std::u16string title;
    ASSERT_EQ(CPSRunFiles::Open(path, back, title, error), 0) << error;
    ASSERT_EQ(back.alphas.size(), 2u);
    for (size_t a = 0; a < 2; ++a) {
      EXPECT_EQ(back.alphas[a].name, content.alphas[a].name);
      EXPECT_EQ(back.alphas[a].plane.bytes, content.alphas[a].plane.bytes) << a;
    }
    ASSERT_EQ(back.layers.size(), content.layers.size());
    EXPECT_EQ(back.layers.back().colour[0].bytes, content.layers.back().colour[0].bytes);
  }
}

// The SHA-256 of a file, with the creation time of every colour profile in it zeroed: the
// profile the library makes for a file without one is stamped with the time of the save.
QString HashWithoutProfileTimes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QByteArray bytes = file.readAll();
  constexpr int kTimeBytes = 12, kTimeBeforeSignature = 12;  // the time ends where "acsp" starts
  for (int at = bytes.indexOf("acsp"); at >= kTimeBeforeSignature; at = bytes.indexOf("acsp", at + 4))
    bytes.replace(at - kTimeBeforeSignature, kTimeBytes, QByteArray(kTimeBytes, '\0'));
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Layers with samples over the whole of the host's range (its top, 32768, included), a
// transparency that varies, a mask and an opacity, on a canvas of odd sides.
PSEmuContent VariedContent(int32_t mode) {
  PSEmuContent content = Content(37, 23, mode, {u"Middle", u"Top"});
  const bool deep = content.Depth() == 16;
  const auto fill = [&](PSEmuPlane& plane, uint32_t seed) {
    const size_t count = static_cast<size_t>(content.width) * static_cast<size_t>(content.height);
    for (size_t i = 0; i < count; ++i) {
      const uint32_t v = static_cast<uint32_t>((i * 2654435761u + seed * 40503u) >> 7);
      if (deep) {
        const uint16_t sample = static_cast<uint16_t>(i % 17 == 0 ? 32768 : v % 32769);
        std::memcpy(&plane.bytes[i * 2], &sample, 2);
      } else {
        plane.bytes[i] = static_cast<uint8_t>(v);
      }
    }
  };
  uint32_t seed = 1;
  for (PSEmuLayer& layer : content.layers) {
    for (PSEmuPlane& plane : layer.colour) fill(plane, seed++);
    if (!layer.background) fill(layer.transparency, seed++);
  }
  PSEmuLayer& top = content.layers.back();
  top.opacity = 200;
  top.hasMask = true;
  top.mask = content.BlankPlane();
  fill(top.mask, seed++);
  return content;
}

// Opening a file and saving it again writes the very bytes it wrote before the road from
// the file to the host and back was made faster: the expected hashes were taken from the
// earlier build on the same fixtures (ours, 16-bit: the very bytes of the writer before it
// compressed channels in pieces). The fixtures: documents of our own writer (8 and
// 16 bits), and psd-tools' layered 16-bit file with an alpha channel and layers smaller than
// the canvas, its merged image stored each way a PSD can. psd-tools reads every result.
TEST(RunTest, OpenAndSaveWriteTheSameBytesAsBefore) {
  struct Case {
    const char* name;
    int32_t mode;          // a document of our writer in this mode, or 0
    const char* storage;   // else psd-tools' fixture with its merged image stored so
    const char* expected;  // HashWithoutProfileTimes of the result
  };
  const Case cases[] = {
      {"ours, 8-bit", 3, nullptr, "b1ae4b717650634ca271f89eacbdf419c78a608239e664862b2344bdea4ac1ea"},
      {"ours, 16-bit", 11, nullptr, "17b03f93d27a310cd42c7125abd30c675d40c6c305e15c397f4fb8a63f765798"},
      {"psd-tools, raw", 0, "raw", "f4f9f544345f7481e49458d6761ed3c0315d36d5e62881b5b517506d76b2569d"},
      {"psd-tools, rle", 0, "rle", "f4f9f544345f7481e49458d6761ed3c0315d36d5e62881b5b517506d76b2569d"},
      {"psd-tools, zip", 0, "zip", "f4f9f544345f7481e49458d6761ed3c0315d36d5e62881b5b517506d76b2569d"},
      {"psd-tools, zip with prediction", 0, "zip-prediction", "f4f9f544345f7481e49458d6761ed3c0315d36d5e62881b5b517506d76b2569d"},
  };
  const bool psdTools = psdtools::Installed();
  if (!psdTools) std::printf("python3-psd-tools is not installed: only our own documents are checked\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.mode && !psdTools) continue;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString input = folder.filePath("in.psd"), output = folder.filePath("out.psd");
    std::string error;
    if (c.mode) {
      ASSERT_EQ(CPSRunFiles::Save(VariedContent(c.mode), u"varied", input.toStdString(), error), 0) << error;
    } else {
      psdtools::Make(input, QString::fromLatin1(c.storage));
    }
    const RunOutcome run = PshostRun({"--open", input, "--save", output});
    ASSERT_EQ(run.status, 0) << run.errors.toStdString();
    EXPECT_EQ(HashWithoutProfileTimes(output).toStdString(), c.expected);
    // The reader's script takes 16-bit merged images.
    if (psdTools && c.mode != 3) {
      const QJsonObject read = psdtools::Dump(output);
      EXPECT_EQ(read["width"].toInt(), c.mode ? 37 : 10);
      EXPECT_EQ(read["layers"].toArray().size(), c.mode ? 3 : 2);
    }
  }
}

// The flat fixtures, each kind a flat file comes in.
const char* const kFlatKinds[] = {"rgb8", "rgb16-alpha3", "grey8", "grey16", "psd-tools"};


// Samples of two planes of a file's merged image as readers saw them, the same where the
// map says (the sample of the other plane it comes from, or -1 for none to compare), one
// step apart at most at 16 bits (the host's 0..32768).
void ExpectPlaneFrom(const QJsonArray& got, const QJsonArray& from, int width, int height,
                     const std::function<int(int x, int y)>& source, int slack, const std::string& what) {
  ASSERT_EQ(got.size(), width * height) << what;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int at = source(x, y);
      if (at < 0) continue;
      ASSERT_LE(std::abs(got[y * width + x].toInt() - from[at].toInt()), slack) << what << " at " << x << "," << y;
    }
}

// A file without layers, only its merged image, opens as that image with its alpha
// channels (names and samples) and is saved so: psd-tools reads of the saved file what it
// read of the original, for every kind of flat file; and saved as TIFF, tifffile reads the
// same image.
TEST(RunTest, AFlatPSDOpensAsItsMergedImageWithItsAlphaChannels) {
  if (!flatpsd::Installed()) GTEST_SKIP() << "python3-psd-tools or python3-tifffile is not installed";
  for (const char* kind : kFlatKinds) {
    SCOPED_TRACE(kind);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString input = folder.filePath("flat.psd"), psd = folder.filePath("out.psd"), tif = folder.filePath("out.tif");
    const QJsonObject before = flatpsd::Make(input, QString::fromLatin1(kind));
    ASSERT_EQ(before["layers"].toInt(), 0);
    const int width = before["width"].toInt(), height = before["height"].toInt();
    const int slack = before["depth"].toInt() == 16 ? 1 : 0;
    const QJsonArray merged = before["merged"].toArray();
    const auto same = [&](int x, int y) { return y * width + x; };

    const RunOutcome run = PshostRun({"--open", input, "--save", psd});
    ASSERT_EQ(run.status, 0) << run.errors.toStdString();
    const QJsonObject after = flatpsd::Dump(psd);
    for (const char* key : {"width", "height", "depth", "mode", "channels", "alpha_names", "layers"})
      EXPECT_EQ(after[key], before[key]) << key;
    ASSERT_EQ(after["merged"].toArray().size(), merged.size());
    for (int c = 0; c < merged.size(); ++c)
      ExpectPlaneFrom(after["merged"].toArray()[c].toArray(), merged[c].toArray(), width, height, same, slack,
                      "plane " + std::to_string(c));

    const RunOutcome toTiff = PshostRun({"--open", input, "--save", tif});
    ASSERT_EQ(toTiff.status, 0) << toTiff.errors.toStdString();
    const QJsonObject tiff = flatpsd::Tiff(tif);
    EXPECT_EQ(tiff["width"].toInt(), width);
    EXPECT_EQ(tiff["height"].toInt(), height);
    EXPECT_EQ(tiff["depth"], before["depth"]);
    const int colour = before["mode"].toInt() == 3 ? 3 : 1;
    ASSERT_EQ(tiff["samples"].toInt(), colour);
    for (int c = 0; c < colour; ++c)
      ExpectPlaneFrom(tiff["planes"].toArray()[c].toArray(), merged[c].toArray(), width, height, same, slack,
                      "TIFF plane " + std::to_string(c));
  }
}

// A layered document saved as a file of one image holds the layers' composite, as
// tifffile reads the TIFF, not its top layer alone: psd-tools' merged image of the layered
// fixture, within the steps of the host's 16-bit range.
// An indexed file holds indices; the colour table that gives them colours is not read.
// Whatever form it takes, a save of it fails with a reason and leaves the file it would
// replace as it was: written as colour it would be another picture, or one no reader takes.
TEST(RunTest, AnIndexedFileIsNeverSavedAsAnotherPicture) {
  if (!flatpsd::Installed()) GTEST_SKIP() << "python3-psd-tools or python3-tifffile is not installed";
  const struct {
    const char* kind;
    const char* says;
  } cases[] = {
      {"indexed1", "indexed colour"},
      {"indexed3", "indexed colour"},
      {"indexed1-transparency", "indexed colour"},
      {"indexed1-layered", "cannot hold"},
      {"indexed1-table", "cannot read"},
      {"indexed1-table-short", "cannot read"},
  };
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    const QString input = folder.filePath(QString::fromLatin1(c.kind) + ".psd");
    const QJsonObject made = flatpsd::Make(input, QString::fromLatin1(c.kind));
    if (!made.contains("unreadable")) {
      EXPECT_EQ(made["mode"].toInt(), 2);  // psd-tools sees indexed colour
    }
    for (const char* extension : {"psd", "psb", "tif", "png"}) {
      const QString output = folder.filePath(QString("kept.") + extension);
      {
        QFile kept(output);
        ASSERT_TRUE(kept.open(QIODevice::WriteOnly | QIODevice::Truncate));
        kept.write("kept");
      }
      const RunOutcome run = PshostRun({"--open", input, "--save", output});
      EXPECT_NE(run.status, 0) << extension;
      EXPECT_TRUE(run.errors.contains(QString::fromLatin1(c.says))) << extension << ": " << run.errors.toStdString();
      QFile kept(output);
      ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
      EXPECT_EQ(kept.readAll(), QByteArray("kept")) << extension;
    }
  }
}

TEST(RunTest, ALayeredDocumentSavedAsTIFFHoldsItsComposite) {
  if (!flatpsd::Installed() || !psdtools::Installed()) GTEST_SKIP() << "python3-psd-tools or python3-tifffile is not installed";
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString input = folder.filePath("layered.psd"), output = folder.filePath("out.tif");
  psdtools::Make(input, "raw");
  const QJsonObject before = psdtools::Dump(input);
  ASSERT_EQ(before["layers"].toArray().size(), 2);
  const RunOutcome run = PshostRun({"--open", input, "--save", output});
  ASSERT_EQ(run.status, 0) << run.errors.toStdString();
  const QJsonObject tiff = flatpsd::Tiff(output);
  EXPECT_EQ(tiff["width"].toInt(), 10);
  EXPECT_EQ(tiff["height"].toInt(), 6);
  EXPECT_EQ(tiff["depth"].toInt(), 16);
  // The bottom layer covers the canvas: the composite is opaque, and written without alpha.
  ASSERT_EQ(tiff["samples"].toInt(), 3);
  const auto same = [](int x, int y) { return y * 10 + x; };
  for (int c = 0; c < 3; ++c)
    ExpectPlaneFrom(tiff["planes"].toArray()[c].toArray(), before["merged"].toArray()[c].toArray(), 10, 6, same, 2,
                    "plane " + std::to_string(c));
}

// The events the host carries out work on a flat document as on its background: every
// plane of the merged image, the alpha channels too, moves as the event says, as psd-tools
// reads the saved file.
TEST(RunTest, EventsOnAFlatDocumentChangeItsMergedImage) {
  if (!flatpsd::Installed()) GTEST_SKIP() << "python3-psd-tools or python3-tifffile is not installed";
  constexpr int kW = 7, kH = 5;
  const auto size = [](int width, int height) {
    return QStringLiteral(R"([["Wdth", {"unit": "#Pxl", "value": %1}], ["Hght", {"unit": "#Pxl", "value": %2}],)"
                          R"( ["Intr", {"enum": ["Intp", "Nrst"]}]])")
        .arg(width)
        .arg(height)
        .toUtf8();
  };
  struct Case {
    const char* what;
    const char* event;
    QByteArray descriptor;
    int width, height, layers;
    std::function<int(int x, int y)> source;  // where a sample of the result comes from
    bool colourOutsideIsWhite = false;        // samples with no source in the colour planes
  };
  const Case cases[] = {
      {"image size, twice as large, nearest", "ImgS", size(14, 10), 14, 10, 0, [](int x, int y) { return (y / 2) * kW + x / 2; }},
      {"canvas size, centred", "CnvS", size(13, 9), 13, 9, 0,
       [](int x, int y) { return x < 3 || y < 2 || x >= 3 + kW || y >= 2 + kH ? -1 : (y - 2) * kW + x - 3; }, true},
      {"rotation, a quarter clockwise", "Rtte", R"([["Angl", {"unit": "#Ang", "value": 90}]])", kH, kW, 0,
       [](int x, int y) { return (kH - 1 - x) * kW + y; }},
      {"crop", "Crop",
       R"([["T   ", {"object": "Rctn", "keys": [["Top ", {"unit": "#Pxl", "value": 1}], ["Left", {"unit": "#Pxl", "value": 2}],
           ["Btom", {"unit": "#Pxl", "value": 4}], ["Rght", {"unit": "#Pxl", "value": 6}]]}]])",
       4, 3, 0, [](int x, int y) { return (y + 1) * kW + x + 2; }},
      {"a duplicate of the background above it", "Dplc",
       R"([["null", {"ref": [{"class": "Lyr ", "enum": ["Ordn", "Trgt"]}]}], ["Nm  ", {"string": "Copy"}]])", kW, kH, 2,
       [](int x, int y) { return y * kW + x; }},
      {"a new layer above it", "Mk  ", R"([["null", {"ref": [{"class": "Lyr "}]}]])", kW, kH, 2,
       [](int x, int y) { return y * kW + x; }},
  };
  for (const char* kind : {"rgb8", "rgb16-alpha3", "grey16"}) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString input = folder.filePath("flat.psd");
    const QJsonObject before = flatpsd::Make(input, QString::fromLatin1(kind));
    const QJsonArray merged = before["merged"].toArray();
    const int colour = before["mode"].toInt() == 3 ? 3 : 1;
    const int slack = before["depth"].toInt() == 16 ? 1 : 0;
    const int white = before["depth"].toInt() == 16 ? 65535 : 255;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kind) + ": " + c.what);
      const QString output = folder.filePath("out.psd");
      QFile::remove(output);
      const RunOutcome run = PshostRun({"--open", input, "--event", c.event, "--descriptor",
                                        WriteDescriptor(folder, "event.json", c.descriptor), "--save", output});
      ASSERT_EQ(run.status, 0) << run.output.toStdString() << run.errors.toStdString();
      const QJsonObject after = flatpsd::Dump(output);
      EXPECT_EQ(after["width"].toInt(), c.width);
      EXPECT_EQ(after["height"].toInt(), c.height);
      EXPECT_EQ(after["layers"].toInt(), c.layers);
      EXPECT_EQ(after["alpha_names"], before["alpha_names"]);
      ASSERT_EQ(after["merged"].toArray().size(), merged.size());
      for (int p = 0; p < merged.size(); ++p) {
        const QJsonArray plane = after["merged"].toArray()[p].toArray();
        ExpectPlaneFrom(plane, merged[p].toArray(), c.width, c.height, c.source, slack, "plane " + std::to_string(p));
        if (!c.colourOutsideIsWhite || p >= colour) continue;
        for (int y = 0; y < c.height; ++y)
          for (int x = 0; x < c.width; ++x) {
            if (c.source(x, y) >= 0) continue;
            ASSERT_EQ(plane[y * c.width + x].toInt(), white) << "plane " << p << " at " << x << "," << y;
          }
      }
    }
  }
}

}  // namespace

namespace {

// One layer channel as psd_channels.py writes what psd-tools decodes of it.
struct DecodedChannel {
  int16_t id = 0;
  uint32_t width = 0, height = 0;
  QByteArray samples;
};

std::vector<DecodedChannel> PsdToolsChannels(const QString& psd, const QString& folder) {
  const QString out = folder + QStringLiteral("/channels.bin");
  QProcess process;
  process.start(QStringLiteral("/usr/bin/python3"), {QString::fromUtf8(zrTestPath("PSD_CHANNELS")), psd, out});
  if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    ADD_FAILURE() << "psd-tools cannot read " << psd.toStdString() << ": " << process.readAllStandardError().toStdString();
    return {};
  }
  QFile file(out);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  const auto be = [&](int at, int width) {
    uint32_t value = 0;
    for (int i = 0; i < width; ++i) value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
    return value;
  };
  std::vector<DecodedChannel> channels;
  for (int at = 0; at + 14 <= bytes.size();) {
    DecodedChannel channel;
    channel.id = static_cast<int16_t>(be(at, 2));
    channel.width = be(at + 2, 4);
    channel.height = be(at + 6, 4);
    const uint32_t length = be(at + 10, 4);
    channel.samples = bytes.mid(at + 14, static_cast<int>(length));
    at += 14 + static_cast<int>(length);
    channels.push_back(channel);
  }
  return channels;
}

// A host plane as the file keeps it: 0..65535, big-endian.
QByteArray FileSamples(const PSEmuPlane& plane) {
  QByteArray out(static_cast<int>(plane.bytes.size()), '\0');
  for (size_t i = 0; i + 1 < plane.bytes.size(); i += 2) {
    uint16_t host;
    std::memcpy(&host, &plane.bytes[i], 2);
    const uint16_t file = PSEmuTo16BitFull(host);
    out[static_cast<int>(i)] = static_cast<char>(file >> 8);
    out[static_cast<int>(i + 1)] = static_cast<char>(file & 0xFF);
  }
  return out;
}

}  // namespace

// A 16-bit layered document wide and tall enough that every channel is compressed in
// several pieces, side by side, opened and saved by pshost-run from each way a PSD stores
// channels (RLE and raw, as ImageMagick writes them, and ZIP, as we do):
// psd-tools, a reader independent of ours, must decode every channel of the saved file to
// exactly the samples the host held.
TEST(RunTest, LargeSixteenBitLayersSaveAsPsdToolsReadsThem) {
  if (!psdtools::Installed()) GTEST_SKIP() << "python3-psd-tools is not installed";
  const bool haveConvert = QFile::exists(QStringLiteral("/usr/bin/convert"));
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // Rows of 3000 16-bit samples: a piece takes 87 rows, a plane four pieces.
  PSEmuContent content = Content(3000, 300, 11, {u"Middle", u"Top"});
  uint32_t seed = 1;
  const auto fill = [&](PSEmuPlane& plane) {
    const size_t count = plane.bytes.size() / 2;
    for (size_t i = 0; i < count; ++i) {
      const size_t x = i % 3000, y = i / 3000;
      // Smooth with noise, runs where the plane is flat, the host's top value in places.
      uint16_t sample = static_cast<uint16_t>((x * 7 + y * 13 + seed * 1000 + ((i * 2654435761u) >> 27)) % 32769);
      if (y > 200 && x < 1000) sample = static_cast<uint16_t>(seed * 97);
      if (i % 101 == 0) sample = 32768;
      std::memcpy(&plane.bytes[i * 2], &sample, 2);
    }
    ++seed;
  };
  for (PSEmuLayer& layer : content.layers) {
    for (PSEmuPlane& plane : layer.colour) fill(plane);
    if (!layer.background) fill(layer.transparency);
  }
  const QString ours = folder.filePath(QStringLiteral("ours.psd"));
  std::string error;
  ASSERT_EQ(CPSRunFiles::Save(content, u"large", ours.toStdString(), error), 0) << error;

  struct Case {
    const char* name;
    const char* compress;  // ImageMagick's -compress for the input, or null for ours
  };
  for (const Case& c : {Case{"ours", nullptr}, Case{"RLE", "RLE"}, Case{"raw", "None"}}) {
    SCOPED_TRACE(c.name);
    QString input = ours;
    if (c.compress) {
      if (!haveConvert) continue;
      input = folder.filePath(QString::fromLatin1(c.name) + QStringLiteral(".psd"));
      QProcess convert;
      convert.start(QStringLiteral("/usr/bin/convert"), {ours, QStringLiteral("-compress"), QString::fromLatin1(c.compress), input});
      ASSERT_TRUE(convert.waitForFinished(120000) && convert.exitCode() == 0) << convert.readAllStandardError().toStdString();
    }
    // What the host holds of the input is what the save must write.
    PSEmuContent held;
    std::u16string title;
    ASSERT_EQ(CPSRunFiles::Open(input.toStdString(), held, title, error), 0) << error;
    ASSERT_EQ(held.layers.size(), 3u);
    const QString output = folder.filePath(QString::fromLatin1(c.name) + QStringLiteral("-out.psd"));
    const RunOutcome run = PshostRun({"--open", input, "--save", output});
    ASSERT_EQ(run.status, 0) << run.errors.toStdString();

    const std::vector<DecodedChannel> channels = PsdToolsChannels(output, folder.path());
    size_t next = 0;
    for (size_t l = 0; l < held.layers.size(); ++l) {
      const PSEmuLayer& layer = held.layers[l];
      std::vector<std::pair<int16_t, const PSEmuPlane*>> planes;
      if (!layer.background) planes.emplace_back(int16_t{-1}, &layer.transparency);
      for (size_t p = 0; p < layer.colour.size(); ++p) planes.emplace_back(static_cast<int16_t>(p), &layer.colour[p]);
      for (const auto& [id, plane] : planes) {
        // The channels of a record come in the writer's order: find this one among them.
        bool found = false;
        for (size_t k = next; k < channels.size() && k < next + planes.size() && !found; ++k) {
          if (channels[k].id != id) continue;
          found = true;
          EXPECT_EQ(channels[k].width, 3000u);
          EXPECT_EQ(channels[k].height, 300u);
          EXPECT_TRUE(channels[k].samples == FileSamples(*plane)) << "layer " << l << ", channel " << id;
        }
        EXPECT_TRUE(found) << "layer " << l << ", channel " << id;
      }
      next += planes.size();
    }
    EXPECT_EQ(next, channels.size());
  }
}
