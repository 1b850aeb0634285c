// Photos written by other programs, given a title in the metadata pane and a rating by key,
// then Photo > Embed Metadata: what exiftool reads of each file afterwards differs from what
// it read before only in the title and the rating, whatever encoding the file's XMP packet
// was in and however its IPTC and XMP disagreed; and the pane showed the packet's own
// title and keywords before.
#include "BrowseWindowSupport.h"
#include "LumexTestDng.h"
#include "OutsideFilesSupport.h"

#include <ZRQtBase/ZRQtDateUtils.h>
#include <ZRWidgets/MavrelInfoNavigator.h>
#include <ZRWidgets/MavrelLabel.h>

#include <QMap>

namespace {

using wintest::WindowTest;

// Writes photo.jpg, photo.tif and photo.psd into the folder (argv[1]) and tags photo.dng
// there: each with IPTC keywords, caption and author that differ from its XMP, and an XMP
// packet naming its resource; the JPEG's packet in UTF-16 (big-endian, with its mark) in a
// segment of its own, as some writers leave it.
const char kFixtures[] = R"PY(
import struct, subprocess, sys
from PIL import Image
folder = sys.argv[1]
def tool(*args): subprocess.run(['exiftool', '-q', '-m', '-overwrite_original'] + list(args), check=True)
packet = '''<?xpacket begin="\ufeff" id="W5M0MpCehiHzreSzNTczkc9d"?>
<x:xmpmeta xmlns:x="adobe:ns:meta/"><rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">
<rdf:Description rdf:about="uuid:faf5bdd5-ba3d-11da-ad31-d33d75182f1b" xmlns:dc="http://purl.org/dc/elements/1.1/"
 xmlns:photoshop="http://ns.adobe.com/photoshop/1.0/">
<dc:title><rdf:Alt><rdf:li xml:lang="x-default">Packet title</rdf:li></rdf:Alt></dc:title>
<dc:subject><rdf:Bag><rdf:li>ExifTool</rdf:li><rdf:li>Test</rdf:li><rdf:li>XMP</rdf:li></rdf:Bag></dc:subject>
<dc:description><rdf:Alt><rdf:li xml:lang="x-default">A description from XMP</rdf:li></rdf:Alt></dc:description>
<photoshop:TransmissionReference>Transmission reference of forty characters</photoshop:TransmissionReference>
</rdf:Description></rdf:RDF></x:xmpmeta>
<?xpacket end="w"?>'''
iptc = ['-IPTC:Keywords=IPTC keyword', '-IPTC:Caption-Abstract=IPTC caption', '-IPTC:By-line=IPTC author']
exif = ['-EXIF:Make=Acme', '-EXIF:Model=Cam 1', '-EXIF:ModifyDate=2019:03:04 05:06:07', '-EXIF:ISO=200']
jpeg = folder + '/photo.jpg'
Image.new('RGB', (64, 48), (200, 90, 40)).save(jpeg, quality=90)
tool(*(iptc + exif), jpeg)
data = open(jpeg, 'rb').read()
body = b'http://ns.adobe.com/xap/1.0/\0' + packet.encode('utf-16-be')
open(jpeg, 'wb').write(data[:2] + b'\xff\xe1' + struct.pack('>H', len(body) + 2) + body + data[2:])
Image.new('RGB', (64, 48), (40, 90, 200)).save(folder + '/photo.tif')
subprocess.run(['/usr/bin/convert', '-size', '64x48', 'xc:#28c85a', folder + '/photo.psd'], check=True)
for other in ('photo.tif', 'photo.psd', 'photo.dng'):
    tool('-tagsfromfile', jpeg, '-xmp:all', *(iptc + exif), folder + '/' + other)
)PY";

// Three photos with capture times in the forms writers leave them: IPTC's day and time of
// day with its zone, an XMP time with a zone, and a TIFF that states only when it was last
// changed.
const char kDatedFixtures[] = R"PY(
import subprocess, sys
from PIL import Image
folder = sys.argv[1]
def tool(*args): subprocess.run(['exiftool', '-q', '-m', '-overwrite_original'] + list(args), check=True)
Image.new('RGB', (64, 48), (200, 90, 40)).save(folder + '/iptc.jpg', quality=90)
tool('-IPTC:DateCreated=2006:10:29', '-IPTC:TimeCreated=06:27:51-05:00', folder + '/iptc.jpg')
Image.new('RGB', (64, 48), (40, 160, 90)).save(folder + '/zoned.jpg', quality=90)
tool('-XMP-exif:DateTimeOriginal=2009:01:02 03:04:05+01:00', '-XMP-photoshop:DateCreated=2009:01:02 03:04:05+01:00',
     folder + '/zoned.jpg')
Image.new('RGB', (64, 48), (40, 90, 200)).save(folder + '/changed.tif')
tool('-EXIF:ModifyDate=2019:03:04 05:06:07', folder + '/changed.tif')
)PY";

// Two JPEGs with sidecars: one for the JPEG itself, holding a capture time with its zone
// and a label; one written for a raw twin of the name (not in the folder).
const char kSidecarFixtures[] = R"PY(
import sys
from PIL import Image
folder = sys.argv[1]
def sidecar(name, body):
    open(folder + '/' + name, 'w', encoding='utf-8').write('<?xpacket begin="\ufeff" id="W5M0MpCehiHzreSzNTczkc9d"?>\n'
        '<x:xmpmeta xmlns:x="adobe:ns:meta/"><rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">\n'
        '<rdf:Description rdf:about="" xmlns:xmp="http://ns.adobe.com/xap/1.0/"'
        ' xmlns:photoshop="http://ns.adobe.com/photoshop/1.0/" xmlns:dc="http://purl.org/dc/elements/1.1/"\n'
        + body + '</rdf:RDF></x:xmpmeta>\n<?xpacket end="w"?>')
Image.new('RGB', (64, 48), (200, 90, 40)).save(folder + '/own.jpg', quality=90)
sidecar('own.xmp', ' photoshop:DateCreated="2006-10-29T06:27:51-05:00" xmp:ModifyDate="2019-03-04T05:06:07"'
        ' xmp:Label="Blue"><dc:subject><rdf:Bag><rdf:li>Sidecar keyword</rdf:li></rdf:Bag></dc:subject>'
        '</rdf:Description>')
Image.new('RGB', (64, 48), (40, 90, 200)).save(folder + '/twin.jpg', quality=90)
sidecar('twin.xmp', ' photoshop:SidecarForExtension="CR2" xmp:Label="Red"/>')
)PY";

class BrowseEmbedKeeps : public WindowTest {
 protected:
  static QString infoField(MavrelInfoNavigator::Field which) {
    auto* info = wintest::find<MavrelInfoNavigator>([](MavrelInfoNavigator* n) { return n->isVisible(); });
    return info != nullptr && info->valueLabel(which) != nullptr ? info->valueLabel(which)->text() : QStringLiteral("?");
  }
  // A wall-clock time as the window shows capture times.
  static QString shown(int year, int month, int day, int hour, int minute, int second) {
    return ZRQtDateUtils::toLocaleDateTimeString(QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC), false);
  }
};

TEST_F(BrowseEmbedKeeps, ATitleAndARatingEmbeddedChangeOnlyTheTitleAndTheRatingOfFilesOtherProgramsWrote) {
  const QString folder = wintest::homePath(QStringLiteral("Pictures/Outside"));
  ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_TRUE(lumextest::WriteCFADng((folder + QStringLiteral("/photo.dng")).toStdString()));
  ASSERT_EQ(QString(), wintest::runPython(QString::fromUtf8(kFixtures), {folder}));
  const QStringList names{QStringLiteral("photo.dng"), QStringLiteral("photo.jpg"), QStringLiteral("photo.psd"),
                          QStringLiteral("photo.tif")};
  QMap<QString, QSet<QString>> before;
  for (const QString& name : names) {
    const QSet<QString> reading = wintest::exiftoolReading(folder + QLatin1Char('/') + name);
    // The fixture is what it should be: its XMP and IPTC disagree, and exiftool reads both.
    ASSERT_FALSE(wintest::exiftoolLine(reading, QStringLiteral("XMP-dc"), QStringLiteral("Subject")).isEmpty()) << name.toStdString();
    ASSERT_FALSE(wintest::exiftoolLine(reading, QStringLiteral("IPTC"), QStringLiteral("Keywords")).isEmpty()) << name.toStdString();
    before.insert(name, reading);
  }
  ASSERT_TRUE(before.value(QStringLiteral("photo.jpg")).contains(QStringLiteral("[XMP-rdf] About : uuid:faf5bdd5-ba3d-11da-ad31-d33d75182f1b")));

  wintest::answerFirstBrowseQuestion(folder);
  ASSERT_TRUE(launch({folder}));
  wintest::closeWelcome();
  ASSERT_TRUE(wintest::waitUntil([&] { return wintest::gridShows(folder, 4); })) << wintest::gridNames().join(' ').toStdString();
  if (wintest::named(QStringLiteral("mTitleEdit")) == nullptr || !wintest::named(QStringLiteral("mTitleEdit"))->isVisible())
    wintest::click(wintest::button(QStringLiteral("IPTC")));
  QLineEdit* title = nullptr;
  ASSERT_TRUE(wintest::waitUntil([&] { return (title = qobject_cast<QLineEdit*>(wintest::named(QStringLiteral("mTitleEdit")))) != nullptr; }, 5000));
  ASSERT_TRUE(wintest::waitUntil([title] { return title->isVisible(); }, 5000));

  // Each photo: the pane shows its packet's title and keywords (XMP, not the IPTC block that
  // disagrees), then a title of its own is typed and a rating given by key.
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    ASSERT_TRUE(wintest::selectInGrid({name}));
    EXPECT_TRUE(wintest::waitUntil([&] { return title->text() == QStringLiteral("Packet title"); }, 10000))
        << title->text().toStdString();
    EXPECT_TRUE(wintest::waitUntil([] { return wintest::fieldText(QStringLiteral("mKeywordsText")) == QStringLiteral("ExifTool, Test, XMP"); }, 5000))
        << wintest::fieldText(QStringLiteral("mKeywordsText")).toStdString();
    if (name == QStringLiteral("photo.jpg")) shot(QStringLiteral("jpeg-as-read"));
    wintest::typeInto(title, QStringLiteral("Harbour ") + name.section(QLatin1Char('.'), 1), true);
    wintest::settle(300);
    ASSERT_TRUE(wintest::clickCell(name));
    wintest::key(Qt::Key_4);
    const QString path = folder + QLatin1Char('/') + name;
    ASSERT_TRUE(wintest::waitUntil([&] {
      return wintest::catalogueRating(path) == 4 &&
             wintest::catalogueValue(path, [](const ZRExploreMetadataProperties& p) { return p.title(); }).startsWith(QStringLiteral("Harbour"));
    }, 10000));
  }
  shot(QStringLiteral("titled-and-rated"));

  // Photo > Embed Metadata for the four, its question answered with OK.
  ASSERT_TRUE(wintest::selectInGrid(names));
  wintest::answerMessage(QStringLiteral("OK"));
  ASSERT_TRUE(wintest::menu({QStringLiteral("Photo"), QStringLiteral("Embed Metadata")}));
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    const QString path = folder + QLatin1Char('/') + name;
    const QString wanted = QStringLiteral("[XMP-dc] Title : Harbour ") + name.section(QLatin1Char('.'), 1);
    QSet<QString> after;
    EXPECT_TRUE(wintest::waitUntil([&] { return (after = wintest::exiftoolReading(path)).contains(wanted); }, 20000))
        << wintest::linesNotIn(after, before.value(name));
    const QSet<QString> expectedNew{wanted, QStringLiteral("[XMP-xmp] Rating : 4")};
    EXPECT_EQ("[XMP-dc] Title : Packet title", wintest::linesNotIn(before.value(name), after)) << "lines gone or changed";
    EXPECT_EQ(wintest::linesNotIn(expectedNew, QSet<QString>()), wintest::linesNotIn(after, before.value(name))) << "lines new";
  }
  shot(QStringLiteral("embedded"));
  for (const QString& message : wintest::messagesShown())
    if (!message.contains(QStringLiteral("Embed Metadata in"))) ADD_FAILURE() << "a message: " << message.toStdString();
}

TEST_F(BrowseEmbedKeeps, CaptureTimesShowAsTheFilesStateThemAndEmbeddingARatingWritesNoTime) {
  const QString folder = wintest::homePath(QStringLiteral("Pictures/Dated"));
  ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_EQ(QString(), wintest::runPython(QString::fromUtf8(kDatedFixtures), {folder}));
  // What the Info tab shows as the capture time: the time of day the file states, in the
  // zone it states it in; the TIFF's time of its last change stands in for the one it lacks.
  const QMap<QString, QString> captured{{QStringLiteral("changed.tif"), shown(2019, 3, 4, 5, 6, 7)},
                                        {QStringLiteral("iptc.jpg"), shown(2006, 10, 29, 6, 27, 51)},
                                        {QStringLiteral("zoned.jpg"), shown(2009, 1, 2, 3, 4, 5)}};
  QMap<QString, QSet<QString>> before;
  for (const QString& name : captured.keys()) before.insert(name, wintest::exiftoolReading(folder + QLatin1Char('/') + name));
  ASSERT_FALSE(wintest::exiftoolLine(before.value(QStringLiteral("iptc.jpg")), QStringLiteral("IPTC"), QStringLiteral("TimeCreated")).isEmpty());

  wintest::answerFirstBrowseQuestion(folder);
  ASSERT_TRUE(launch({folder}));
  wintest::closeWelcome();
  ASSERT_TRUE(wintest::waitUntil([&] { return wintest::gridShows(folder, 3); })) << wintest::gridNames().join(' ').toStdString();
  if (wintest::named(QStringLiteral("mEXIFCaptureDateEdit")) == nullptr || !wintest::named(QStringLiteral("mEXIFCaptureDateEdit"))->isVisible())
    wintest::click(wintest::button(QStringLiteral("EXIF")));
  for (auto it = captured.cbegin(); it != captured.cend(); ++it) {
    SCOPED_TRACE(it.key().toStdString());
    ASSERT_TRUE(wintest::selectInGrid({it.key()}));
    EXPECT_TRUE(wintest::waitUntil([&] { return infoField(MavrelInfoNavigator::kFileName) == it.key() &&
                                                infoField(MavrelInfoNavigator::kCaptureDateTime) == it.value(); }, 10000))
        << infoField(MavrelInfoNavigator::kCaptureDateTime).toStdString() << ", not " << it.value().toStdString();
    EXPECT_TRUE(wintest::waitUntil([&] { return wintest::fieldText(QStringLiteral("mEXIFCaptureDateEdit")) == it.value(); }, 5000))
        << wintest::fieldText(QStringLiteral("mEXIFCaptureDateEdit")).toStdString();
    shot(QStringLiteral("captured-") + it.key().section(QLatin1Char('.'), 0, 0));
    wintest::key(Qt::Key_3);
    ASSERT_TRUE(wintest::waitUntil([&] { return wintest::catalogueRating(folder + QLatin1Char('/') + it.key()) == 3; }, 10000));
  }

  // Embedding the ratings writes the rating and no time of capture the files did not hold.
  ASSERT_TRUE(wintest::selectInGrid(captured.keys()));
  wintest::answerMessage(QStringLiteral("OK"));
  ASSERT_TRUE(wintest::menu({QStringLiteral("Photo"), QStringLiteral("Embed Metadata")}));
  for (const QString& name : captured.keys()) {
    SCOPED_TRACE(name.toStdString());
    const QString path = folder + QLatin1Char('/') + name;
    QSet<QString> after;
    EXPECT_TRUE(wintest::waitUntil([&] { return (after = wintest::exiftoolReading(path)).contains(QStringLiteral("[XMP-xmp] Rating : 3")); }, 20000))
        << wintest::linesNotIn(after, before.value(name));
    EXPECT_EQ("", wintest::linesNotIn(before.value(name), after)) << "lines gone or changed";
    EXPECT_EQ("[XMP-xmp] Rating : 3", wintest::linesNotIn(after, before.value(name))) << "lines new";
  }
  // Read again from the files, the times are still those they state.
  ASSERT_TRUE(wintest::selectInGrid({QStringLiteral("iptc.jpg")}));
  EXPECT_TRUE(wintest::waitUntil([&] { return infoField(MavrelInfoNavigator::kCaptureDateTime) == captured.value(QStringLiteral("iptc.jpg")); }, 10000))
      << infoField(MavrelInfoNavigator::kCaptureDateTime).toStdString();
  shot(QStringLiteral("embedded"));
}

// A sidecar of the photo goes into the file as it is (its zoned time as it has it, no capture
// time made from its other times) and is removed; one written for a raw twin stays, its
// properties out of the JPEG.
TEST_F(BrowseEmbedKeeps, ASidecarOfThePhotoGoesInAsItIsAndOneOfARawTwinStays) {
  const QString folder = wintest::homePath(QStringLiteral("Pictures/Sidecars"));
  ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_EQ(QString(), wintest::runPython(QString::fromUtf8(kSidecarFixtures), {folder}));
  const QString own = folder + QStringLiteral("/own.jpg"), twin = folder + QStringLiteral("/twin.jpg");
  const QSet<QString> ownBefore = wintest::exiftoolReading(own), twinBefore = wintest::exiftoolReading(twin);
  // What the JPEG is to gain: every XMP property of its sidecar as exiftool reads it there.
  QSet<QString> fromSidecar;
  for (const QString& line : wintest::exiftoolReading(folder + QStringLiteral("/own.xmp")))
    if (line.startsWith(QLatin1String("[XMP-"))) fromSidecar.insert(line);
  ASSERT_TRUE(fromSidecar.contains(QStringLiteral("[XMP-photoshop] DateCreated : 2006:10:29 06:27:51-05:00")))
      << wintest::linesNotIn(fromSidecar, {});

  wintest::answerFirstBrowseQuestion(folder);
  ASSERT_TRUE(launch({folder}));
  wintest::closeWelcome();
  ASSERT_TRUE(wintest::waitUntil([&] { return wintest::gridShows(folder, 2); })) << wintest::gridNames().join(' ').toStdString();
  for (const QString& name : {QStringLiteral("own.jpg"), QStringLiteral("twin.jpg")}) {
    ASSERT_TRUE(wintest::selectInGrid({name}));
    wintest::key(Qt::Key_2);
    ASSERT_TRUE(wintest::waitUntil([&] { return wintest::catalogueRating(folder + QLatin1Char('/') + name) == 2; }, 10000));
  }
  shot(QStringLiteral("rated"));
  ASSERT_TRUE(wintest::selectInGrid({QStringLiteral("own.jpg"), QStringLiteral("twin.jpg")}));
  wintest::answerMessage(QStringLiteral("OK"));
  ASSERT_TRUE(wintest::menu({QStringLiteral("Photo"), QStringLiteral("Embed Metadata")}));
  const QString rating = QStringLiteral("[XMP-xmp] Rating : 2");
  QSet<QString> ownAfter, twinAfter;
  ASSERT_TRUE(wintest::waitUntil([&] {
    return (ownAfter = wintest::exiftoolReading(own)).contains(rating) && (twinAfter = wintest::exiftoolReading(twin)).contains(rating);
  }, 20000)) << wintest::linesNotIn(ownAfter, ownBefore);
  EXPECT_EQ("", wintest::linesNotIn(ownBefore, ownAfter));
  EXPECT_EQ(wintest::linesNotIn(fromSidecar + QSet<QString>{rating}, {}), wintest::linesNotIn(ownAfter, ownBefore));
  EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/own.xmp")));
  EXPECT_EQ("", wintest::linesNotIn(twinBefore, twinAfter));
  EXPECT_EQ(rating.toStdString(), wintest::linesNotIn(twinAfter, twinBefore));
  EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/twin.xmp")));
  shot(QStringLiteral("embedded"));
}

}  // namespace
