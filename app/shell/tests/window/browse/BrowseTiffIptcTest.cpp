// A TIFF's IPTC block (tag 33723) as writers leave it: exiftool types the tag LONG, other
// writers UNDEFINED or BYTE. The metadata pane shows its keywords, author and title, both
// when the folder is browsed and once it is catalogued.
#include "BrowseWindowSupport.h"
#include "OutsideFilesSupport.h"

namespace {

using wintest::WindowTest;

// long.tif as exiftool writes it; undefined.tif and byte.tif the same file with the tag's
// entry retyped (its count in bytes), as other writers type it; big-long.tif and
// big-undefined.tif the same in big-endian files.
const char kFixtures[] = R"PY(
import struct, subprocess, sys
import numpy, tifffile
from PIL import Image
folder = sys.argv[1]
def retyped(source, names):
    data = bytearray(open(source, 'rb').read())
    order = '<' if data[:2] == b'II' else '>'
    ifd = struct.unpack(order + 'I', data[4:8])[0]
    entries = struct.unpack(order + 'H', data[ifd:ifd + 2])[0]
    for i in range(entries):
        at = ifd + 2 + 12 * i
        tag, kind, count = struct.unpack(order + 'HHI', data[at:at + 8])
        if tag == 33723:
            assert kind == 4, kind
            for name, new in names:
                copy = bytearray(data)
                copy[at + 2:at + 8] = struct.pack(order + 'HI', new, count * 4)
                open(folder + '/' + name, 'wb').write(copy)
            return
    raise SystemExit('no IPTC tag in ' + source)
iptc = ['-IPTC:Keywords=alpha', '-IPTC:Keywords=beta', '-IPTC:By-line=Jo Doe', '-IPTC:ObjectName=Scanned title']
Image.new('RGB', (64, 48), (40, 90, 200)).save(folder + '/long.tif')
tifffile.imwrite(folder + '/big-long.tif', numpy.full((48, 64, 3), (90, 40, 200), numpy.uint8), byteorder='>',
                 photometric='rgb')
for name in ('long.tif', 'big-long.tif'):
    subprocess.run(['exiftool', '-q', '-m', '-overwrite_original'] + iptc + [folder + '/' + name], check=True)
retyped(folder + '/long.tif', (('undefined.tif', 7), ('byte.tif', 1)))
retyped(folder + '/big-long.tif', (('big-undefined.tif', 7),))
)PY";
class BrowseTiffIptc : public WindowTest {
 protected:
  // The pane shows the photo's IPTC keywords, author and title.
  static bool showsTheBlock(std::string* seen) {
    const QString keywords = wintest::fieldText(QStringLiteral("mKeywordsText"));
    const QString author = wintest::fieldText(QStringLiteral("mAuthorEdit"));
    const QString title = wintest::fieldText(QStringLiteral("mTitleEdit"));
    *seen = (keywords + QStringLiteral(" | ") + author + QStringLiteral(" | ") + title).toStdString();
    return keywords == QStringLiteral("alpha, beta") && author == QStringLiteral("Jo Doe") && title == QStringLiteral("Scanned title");
  }
};

TEST_F(BrowseTiffIptc, ThePaneShowsTheIptcOfTiffsWhateverTheTagsTypeBrowsedAndCatalogued) {
  const QString folder = wintest::homePath(QStringLiteral("Pictures/Scans"));
  ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_EQ(QString(), wintest::runPython(QString::fromUtf8(kFixtures), {folder}));
  const QStringList names{QStringLiteral("big-long.tif"), QStringLiteral("big-undefined.tif"), QStringLiteral("byte.tif"),
                          QStringLiteral("long.tif"), QStringLiteral("undefined.tif")};
  // exiftool reads the block of each.
  for (const QString& name : names) {
    const QSet<QString> reading = wintest::exiftoolReading(folder + QLatin1Char('/') + name);
    ASSERT_TRUE(reading.contains(QStringLiteral("[IPTC] Keywords : alpha, beta"))) << name.toStdString() << "\n" << wintest::linesNotIn(reading, {});
    ASSERT_TRUE(reading.contains(QStringLiteral("[IPTC] ObjectName : Scanned title"))) << name.toStdString();
  }

  wintest::answerFirstBrowseQuestion(folder);
  ASSERT_TRUE(launch({folder}));
  wintest::closeWelcome();
  ASSERT_TRUE(wintest::waitUntil([&] { return wintest::gridShows(folder, 5); })) << wintest::gridNames().join(' ').toStdString();
  if (wintest::named(QStringLiteral("mTitleEdit")) == nullptr || !wintest::named(QStringLiteral("mTitleEdit"))->isVisible())
    wintest::click(wintest::button(QStringLiteral("IPTC")));
  ASSERT_TRUE(wintest::waitUntil([] { return wintest::named(QStringLiteral("mTitleEdit")) != nullptr; }, 5000));
  std::string seen;
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    ASSERT_TRUE(wintest::selectInGrid({name}));
    EXPECT_TRUE(wintest::waitUntil([&] { return showsTheBlock(&seen); }, 10000)) << seen;
    EXPECT_EQ(QStringList({QStringLiteral("alpha"), QStringLiteral("beta")}), wintest::catalogueKeywords(folder + QLatin1Char('/') + name));
  }
  shot(QStringLiteral("browsed"));

  // Catalogued with the folders pane's "+": the catalogue reads every photo again.
  ASSERT_TRUE(wintest::catalogueWithAddButton(folder));
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    ASSERT_TRUE(wintest::selectInGrid({name}));
    EXPECT_TRUE(wintest::waitUntil([&] { return showsTheBlock(&seen); }, 10000)) << seen;
    EXPECT_EQ(QStringList({QStringLiteral("Jo Doe")}),
              wintest::catalogueValue(folder + QLatin1Char('/') + name, [](const ZRExploreMetadataProperties& p) { return p.artists(); }));
  }
  shot(QStringLiteral("catalogued"));
}

}  // namespace
