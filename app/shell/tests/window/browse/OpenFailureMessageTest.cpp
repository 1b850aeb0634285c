// A photo that cannot be opened is named with what is wrong with it, in words, on every road
// a user opens it by: Layers' File > Open, and Browse's File > Edit in Develop and Edit in
// Layers on the grid's selection. No decoder's number is shown.
#include "LayersWindowTest.h"
#include "ModulePlacesSupport.h"
#include "RunProgram.h"

#include <QFile>
#include <QProcess>

namespace {

// The message box texts shown that name `path`.
QStringList messagesNaming(const QString& path) {
  QStringList out;
  for (const QString& text : wintest::messagesShown())
    if (text.contains(path)) out.append(text);
  return out;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// A file in a folder of the Pictures and the words its message must hold.
struct BadFile {
  const char* name;
  const char* words;
  const char* label;
};

void PrintTo(const BadFile& file, std::ostream* out) { *out << file.label; }

class OpenFailureInLayers : public wintest::LayersWindowTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(OpenFailureInLayers, FileOpenSaysWhatIsWrongWithTheFile) {
  const QString folder = wintest::homePath(QStringLiteral("Pictures/Bad"));
  ASSERT_TRUE(QDir().mkpath(folder));
  // Cut.jpg: cut off after its header, a JPEG whose data is not all there.
  QImage picture(64, 48, QImage::Format_RGB32);
  picture.fill(QColor(30, 120, 200));
  const QString whole = folder + QStringLiteral("/Whole.jpg");
  ASSERT_TRUE(picture.save(whole, "JPEG", 90));
  QFile source(whole);
  ASSERT_TRUE(source.open(QIODevice::ReadOnly));
  ASSERT_TRUE(writeFile(folder + QStringLiteral("/Cut.jpg"), source.read(200)));
  // Notes.jpg: text under a photo's name.
  ASSERT_TRUE(writeFile(folder + QStringLiteral("/Notes.jpg"), "shopping list: bread, milk\n"));
  // Palette.tif: a whole, valid TIFF of colour indexes, a kind of file the program does not
  // read (ImageMagick writes it; exiftool says what it is).
  if (QString::fromLatin1(GetParam().name) == QLatin1String("Palette.tif")) {
    const QString palette = folder + QStringLiteral("/Palette.tif");
    ASSERT_EQ(0, zrtest::RunProgram({"/usr/bin/convert", "-size", "40x30", "gradient:red-blue", "-type", "Palette",
                                     palette.toStdString()}));
    QProcess exiftool;
    exiftool.start(QStringLiteral("/usr/bin/exiftool"), {QStringLiteral("-s3"), QStringLiteral("-PhotometricInterpretation"), palette});
    ASSERT_TRUE(exiftool.waitForFinished(20000));
    ASSERT_EQ(QByteArray("RGB Palette"), exiftool.readAllStandardOutput().trimmed());
  }
  ASSERT_TRUE(startInLayers());
  const QString path = folder + QLatin1Char('/') + QString::fromLatin1(GetParam().name);
  wintest::answerMessage(QStringLiteral("OK"));
  answerFileChooser(path);
  ASSERT_TRUE(wintest::menu({QStringLiteral("File"), QStringLiteral("Open")}));
  QStringList shown;
  ASSERT_TRUE(wintest::waitUntil([&] { return !(shown = messagesNaming(path)).isEmpty(); }, 30000))
      << "no message names the file: " << wintest::messagesShown().join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(shown.last().contains(QString::fromLatin1(GetParam().words))) << shown.last().toStdString();
  EXPECT_FALSE(shown.last().contains(QStringLiteral("An error ("))) << shown.last().toStdString();
  shot(QStringLiteral("told"));
}

INSTANTIATE_TEST_SUITE_P(BadFiles, OpenFailureInLayers,
                         ::testing::Values(BadFile{"Cut.jpg", "damaged", "CutJpeg"},
                                           BadFile{"Notes.jpg", "not a photo", "TextNamedJpeg"},
                                           BadFile{"Palette.tif", "not supported", "PaletteTiff"}),
                         [](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.label); });

class OpenFailureFromBrowse : public modplaces::PlacesTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(OpenFailureFromBrowse, EditInSaysTheJpegIsDamaged) {
  ASSERT_TRUE(startOnTrip());
  const QString broken = devtest::tripPath(QStringLiteral("Broken.jpg"));
  ASSERT_TRUE(devtest::clickCell(QStringLiteral("Broken.jpg")));
  wintest::answerMessage(QStringLiteral("OK"));
  ASSERT_TRUE(wintest::menu({QStringLiteral("File"), QString::fromLatin1(GetParam())}));
  QStringList shown;
  ASSERT_TRUE(wintest::waitUntil([&] { return !(shown = messagesNaming(broken)).isEmpty(); }, 30000))
      << "no message names the file: " << wintest::messagesShown().join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(shown.last().contains(QStringLiteral("damaged"))) << shown.last().toStdString();
  EXPECT_FALSE(shown.last().contains(QStringLiteral("An error ("))) << shown.last().toStdString();
  shot(QStringLiteral("told"));
}

// A whole palette TIFF is a kind of file the program does not read: it is not called damaged.
TEST_P(OpenFailureFromBrowse, EditInSaysAPaletteTiffIsNotSupported) {
  ASSERT_TRUE(devtest::prepareTrip());
  const QString palette = devtest::tripPath(QStringLiteral("Palette.tif"));
  ASSERT_EQ(0, zrtest::RunProgram({"/usr/bin/convert", "-size", "40x30", "gradient:red-blue", "-type", "Palette",
                                   palette.toStdString()}));
  ASSERT_TRUE(launch(devtest::tripArguments()));
  ASSERT_TRUE(devtest::waitForCell(QStringLiteral("Palette.tif")));
  devtest::closeWelcome();
  ASSERT_TRUE(devtest::clickCell(QStringLiteral("Palette.tif")));
  wintest::answerMessage(QStringLiteral("OK"));
  ASSERT_TRUE(wintest::menu({QStringLiteral("File"), QString::fromLatin1(GetParam())}));
  QStringList shown;
  ASSERT_TRUE(wintest::waitUntil([&] { return !(shown = messagesNaming(palette)).isEmpty(); }, 30000))
      << "no message names the file: " << wintest::messagesShown().join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(shown.last().contains(QStringLiteral("not supported"))) << shown.last().toStdString();
  EXPECT_FALSE(shown.last().contains(QStringLiteral("damaged"))) << shown.last().toStdString();
  shot(QStringLiteral("told"));
}

INSTANTIATE_TEST_SUITE_P(BothModules, OpenFailureFromBrowse, ::testing::Values("Edit in Corvane Develop", "Edit in Corvane Layers"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(QString::fromLatin1(info.param).remove(QLatin1Char(' ')).toLatin1());
                         });

}  // namespace
