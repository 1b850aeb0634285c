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

// IPTC blocks kept in Photoshop image resources: res-ii.tif and res-mm.tif keep theirs only
// in tag 34377 (resource 0x0404), both.tif in that tag and its own IPTC tag (33723), each
// with another title; digest-first.jpg's resources hold a digest (0x0425) before the block,
// the digest of an older block, so that the block changed since its XMP packet was written.
const char kResourceFixtures[] = R"PY(
import hashlib, struct, sys
import numpy, tifffile
from PIL import Image
folder = sys.argv[1]
def iptc(title):
    out = b'\x1c\x02\x00\x00\x02\x00\x04'
    for number, text in ((25, b'alpha'), (25, b'beta'), (80, b'Jo Doe'), (5, title)):
        out += b'\x1c\x02' + bytes([number]) + struct.pack('>H', len(text)) + text
    return out
def resource(number, data):
    out = b'8BIM' + struct.pack('>H', number) + b'\x00\x00' + struct.pack('>I', len(data)) + data
    return out + (b'\x00' if len(data) % 2 else b'')
picture = numpy.full((48, 64, 3), (90, 40, 200), numpy.uint8)
for name, order in (('res-ii.tif', '<'), ('res-mm.tif', '>')):
    block = resource(0x0404, iptc(b'Resource title'))
    tifffile.imwrite(folder + '/' + name, picture, byteorder=order, photometric='rgb',
                     extratags=[(34377, 7, len(block), block, True)])
own = iptc(b'Scanned title')
own += b'\x00' * (-len(own) % 4)
block = resource(0x0404, iptc(b'Resource title'))
tifffile.imwrite(folder + '/both.tif', picture, photometric='rgb',
                 extratags=[(33723, 7, len(own), own, True), (34377, 7, len(block), block, True)])
Image.new('RGB', (64, 48), (200, 90, 40)).save(folder + '/plain.jpg', quality=90)
data = open(folder + '/plain.jpg', 'rb').read()
packet = ('<x:xmpmeta xmlns:x="adobe:ns:meta/"><rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">'
          '<rdf:Description rdf:about="" xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:title><rdf:Alt>'
          '<rdf:li xml:lang="x-default">Packet title</rdf:li></rdf:Alt></dc:title></rdf:Description>'
          '</rdf:RDF></x:xmpmeta>').encode()
stale = hashlib.md5(iptc(b'An older title')).digest()
resources = resource(0x0425, stale) + resource(0x0404, iptc(b'Scanned title'))
def segment(marker, body):
    return b'\xff' + bytes([marker]) + struct.pack('>H', len(body) + 2) + body
open(folder + '/digest-first.jpg', 'wb').write(
    data[:2] + segment(0xE1, b'http://ns.adobe.com/xap/1.0/\x00' + packet) +
    segment(0xED, b'Photoshop 3.0\x00' + resources) + data[2:])
)PY";

// The pane shows the block a TIFF keeps only in its image resources, in either byte order,
// and its own IPTC tag's where it has both; and a JPEG's block changed since its packet (its
// stored digest, read before the block, no longer matches) gives the title over the packet's.
TEST_F(BrowseTiffIptc, ThePaneShowsIptcKeptInImageResourcesAndTheBlockChangedSinceThePacket) {
  const QString folder = wintest::homePath(QStringLiteral("Pictures/Resources"));
  ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_EQ(QString(), wintest::runPython(QString::fromUtf8(kResourceFixtures), {folder}));
  ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/plain.jpg")));
  // exiftool reads the blocks, and finds the JPEG's stored digest other than its block's.
  for (const auto& [name, title] : {std::pair<QString, QString>{QStringLiteral("res-ii.tif"), QStringLiteral("Resource title")},
                                    {QStringLiteral("res-mm.tif"), QStringLiteral("Resource title")},
                                    {QStringLiteral("both.tif"), QStringLiteral("Scanned title")},
                                    {QStringLiteral("digest-first.jpg"), QStringLiteral("Scanned title")}}) {
    // (exiftool names the block of a TIFF's resources IPTC2.)
    const QSet<QString> reading = wintest::exiftoolReading(folder + QLatin1Char('/') + name);
    const QString group = name == QLatin1String("res-ii.tif") || name == QLatin1String("res-mm.tif") ? QStringLiteral("IPTC2") : QStringLiteral("IPTC");
    ASSERT_TRUE(reading.contains(QStringLiteral("[%1] ObjectName : %2").arg(group, title))) << name.toStdString() << "\n" << wintest::linesNotIn(reading, {});
    ASSERT_TRUE(reading.contains(QStringLiteral("[%1] Keywords : alpha, beta").arg(group))) << name.toStdString();
  }
  const QSet<QString> jpeg = wintest::exiftoolReading(folder + QStringLiteral("/digest-first.jpg"));
  const QString stored = wintest::exiftoolLine(jpeg, QStringLiteral("Photoshop"), QStringLiteral("IPTCDigest")).section(QStringLiteral(" : "), 1);
  const QString current = wintest::exiftoolLine(jpeg, QStringLiteral("File"), QStringLiteral("CurrentIPTCDigest")).section(QStringLiteral(" : "), 1);
  ASSERT_FALSE(stored.isEmpty() || current.isEmpty()) << wintest::linesNotIn(jpeg, {});
  ASSERT_NE(stored, current);
  ASSERT_TRUE(jpeg.contains(QStringLiteral("[XMP-dc] Title : Packet title")));

  wintest::answerFirstBrowseQuestion(folder);
  ASSERT_TRUE(launch({folder}));
  wintest::closeWelcome();
  ASSERT_TRUE(wintest::waitUntil([&] { return wintest::gridShows(folder, 4); })) << wintest::gridNames().join(' ').toStdString();
  if (wintest::named(QStringLiteral("mTitleEdit")) == nullptr || !wintest::named(QStringLiteral("mTitleEdit"))->isVisible())
    wintest::click(wintest::button(QStringLiteral("IPTC")));
  ASSERT_TRUE(wintest::waitUntil([] { return wintest::named(QStringLiteral("mTitleEdit")) != nullptr; }, 5000));
  const struct {
    QString name;
    QString title;
  } shown[] = {{QStringLiteral("both.tif"), QStringLiteral("Scanned title")},
               {QStringLiteral("digest-first.jpg"), QStringLiteral("Scanned title")},
               {QStringLiteral("res-ii.tif"), QStringLiteral("Resource title")},
               {QStringLiteral("res-mm.tif"), QStringLiteral("Resource title")}};
  for (const auto& s : shown) {
    SCOPED_TRACE(s.name.toStdString());
    ASSERT_TRUE(wintest::selectInGrid({s.name}));
    QString seen;
    EXPECT_TRUE(wintest::waitUntil(
        [&] {
          seen = wintest::fieldText(QStringLiteral("mKeywordsText")) + QStringLiteral(" | ") + wintest::fieldText(QStringLiteral("mAuthorEdit")) +
                 QStringLiteral(" | ") + wintest::fieldText(QStringLiteral("mTitleEdit"));
          return seen == QStringLiteral("alpha, beta | Jo Doe | ") + s.title;
        },
        10000))
        << seen.toStdString();
    shot(QStringLiteral("resources-") + s.name.section(QLatin1Char('.'), 0, 0));
  }
}

}  // namespace
