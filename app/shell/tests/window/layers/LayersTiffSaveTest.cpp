// A TIFF stored with a lossless compression, opened in Layers and saved again as a TIFF,
// keeps that compression (and its pixels): read back with PIL, the saved file names the
// same compression as the one opened and holds the same pixels.
#include "LayersWindowTest.h"

#include <QFile>
#include <QProcess>

namespace {

using namespace wintest;

class LayersTiffSave : public LayersWindowTest {};

// Runs python3 with the script and the arguments; its standard output, or a failure added.
QString python(const QString& script, const QStringList& arguments) {
  QProcess process;
  process.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + arguments);
  if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    ADD_FAILURE() << process.readAllStandardError().toStdString();
    return {};
  }
  return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

TEST_F(LayersTiffSave, ASavedTiffKeepsTheCompressionItWasOpenedWith) {
  ASSERT_TRUE(startInLayers());
  // PIL's names for the lossless compressions, and whether they shrink interleaved pixels
  // of flat blocks (byte runs do not: a pixel's samples differ).
  const struct {
    const char* name;
    bool shrinks;
  } cases[] = {{"tiff_adobe_deflate", true}, {"tiff_lzw", true}, {"packbits", false}};
  for (const auto& c : cases) {
    const QString compression = QString::fromLatin1(c.name);
    SCOPED_TRACE(compression.toStdString());
    const QString opened = homePath(QStringLiteral("Blocks-%1.tif").arg(compression));
    const QString written = python(QStringLiteral("import sys\n"
                                                  "from PIL import Image\n"
                                                  "img = Image.new('RGB', (600, 400))\n"
                                                  "img.putdata([(x // 150 * 60, y // 100 * 60, 90) for y in range(400) for x in range(600)])\n"
                                                  "img.save(sys.argv[1], compression=sys.argv[2])\n"
                                                  "print(Image.open(sys.argv[1]).info.get('compression'))\n"),
                                   {opened, compression});
    ASSERT_EQ(compression, written);
    if (doc() != nullptr) answerNewPhoto();
    ASSERT_NE(nullptr, openWithFileMenu(opened));
    const QString saved = homePath(QStringLiteral("Saved-%1.tif").arg(compression));
    ASSERT_TRUE(saveAs(saved)) << "the TIFF is saved";
    const QString read = python(QStringLiteral("import sys\n"
                                               "from PIL import Image\n"
                                               "a, b = Image.open(sys.argv[1]), Image.open(sys.argv[2])\n"
                                               "worst = max(abs(x - y) for p, q in zip(a.convert('RGB').getdata(), b.convert('RGB').getdata()) for x, y in zip(p, q))\n"
                                               "print(b.info.get('compression'), worst)\n"),
                                {opened, saved});
    EXPECT_EQ(compression + QStringLiteral(" 0"), read);
    // Twelve flat blocks: a few kilobytes compressed, some 700 kB plain.
    if (c.shrinks) {
      EXPECT_LT(QFile(saved).size(), 100000) << "stored compressed";
    }
  }
  EXPECT_TRUE(messagesShown().isEmpty()) << messagesShown().join(QStringLiteral(" | ")).toStdString();
}

}  // namespace
