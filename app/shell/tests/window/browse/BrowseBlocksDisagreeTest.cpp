// Photos whose EXIF, XMP and IPTC blocks disagree, as they do when one program updated one
// block and left the others: the Info tab and the metadata pane show the EXIF values first,
// then XMP's, then IPTC's; IPTC's before XMP's where the file's stored IPTC digest shows the
// IPTC block changed after the XMP was written.
#include "BrowseWindowSupport.h"
#include "OutsideFilesSupport.h"

#include <ZRQtBase/ZRQtDateUtils.h>
#include <ZRWidgets/MavrelInfoNavigator.h>
#include <ZRWidgets/MavrelLabel.h>

namespace {

using wintest::WindowTest;

// exif.jpg: every value EXIF holds is the right one, the XMP and IPTC ones are marked wrong
// (the keywords and the title, which EXIF has no place for, are right in XMP). stale.jpg:
// its IPTC block changed after its XMP was written (its stored digest is another block's),
// so IPTC's title and keywords are the ones to show.
const char kFixtures[] = R"PY(
import subprocess, sys
from PIL import Image
folder = sys.argv[1]
def tool(*args): subprocess.run(['exiftool', '-q', '-m', '-overwrite_original'] + list(args), check=True)
Image.new('RGB', (64, 48), (200, 90, 40)).save(folder + '/exif.jpg', quality=90)
tool('-EXIF:DateTimeOriginal=2001:01:01 01:11:11', '-EXIF:ImageDescription=EXIF description', '-EXIF:Artist=EXIF artist',
     '-EXIF:Copyright=EXIF copyright',
     '-XMP-exif:DateTimeOriginal=2002:02:02 02:22:22', '-XMP-photoshop:DateCreated=2002:02:02 02:22:22',
     '-XMP-dc:Description=WRONG-XMP', '-XMP-dc:Creator=WRONG-XMP', '-XMP-dc:Rights=WRONG-XMP',
     '-XMP-dc:Title=XMP title', '-XMP-dc:Subject=XMP keyword',
     '-IPTC:DateCreated=2003:03:03', '-IPTC:TimeCreated=03:33:33', '-IPTC:Caption-Abstract=WRONG-IPTC',
     '-IPTC:By-line=WRONG-IPTC', '-IPTC:CopyrightNotice=WRONG-IPTC', '-IPTC:ObjectName=WRONG-IPTC',
     '-IPTC:Keywords=WRONG-IPTC', folder + '/exif.jpg')
Image.new('RGB', (64, 48), (40, 90, 200)).save(folder + '/stale.jpg', quality=90)
tool('-XMP-dc:Title=WRONG-XMP', '-XMP-dc:Subject=WRONG-XMP', '-IPTC:ObjectName=IPTC title', '-IPTC:Keywords=IPTC keyword',
     folder + '/stale.jpg')
tool('-Photoshop:IPTCDigest=00112233445566778899aabbccddeeff', folder + '/stale.jpg')
)PY";

class BrowseBlocksDisagree : public WindowTest {
 protected:
  static QString infoField(MavrelInfoNavigator::Field which) {
    auto* info = wintest::find<MavrelInfoNavigator>([](MavrelInfoNavigator* n) { return n->isVisible(); });
    return info != nullptr && info->valueLabel(which) != nullptr ? info->valueLabel(which)->text() : QStringLiteral("?");
  }
};

TEST_F(BrowseBlocksDisagree, TheInfoTabAndThePaneShowExifFirstThenXmpThenIptcUnlessTheIptcChangedSince) {
  const QString folder = wintest::homePath(QStringLiteral("Pictures/Disagree"));
  ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_EQ(QString(), wintest::runPython(QString::fromUtf8(kFixtures), {folder}));
  // exiftool too finds the stale file's digest out of step with its IPTC block.
  {
    QProcess exiftool;
    exiftool.start(QStringLiteral("/usr/bin/exiftool"), {QStringLiteral("-Warning"), folder + QStringLiteral("/stale.jpg")});
    ASSERT_TRUE(exiftool.waitForFinished(30000));
    ASSERT_TRUE(QString::fromUtf8(exiftool.readAllStandardOutput()).contains(QStringLiteral("IPTCDigest is not current")));
  }

  wintest::answerFirstBrowseQuestion(folder);
  ASSERT_TRUE(launch({folder}));
  wintest::closeWelcome();
  ASSERT_TRUE(wintest::waitUntil([&] { return wintest::gridShows(folder, 2); })) << wintest::gridNames().join(' ').toStdString();
  if (wintest::named(QStringLiteral("mTitleEdit")) == nullptr || !wintest::named(QStringLiteral("mTitleEdit"))->isVisible())
    wintest::click(wintest::button(QStringLiteral("IPTC")));
  ASSERT_TRUE(wintest::waitUntil([] { return wintest::named(QStringLiteral("mTitleEdit")) != nullptr; }, 5000));

  const QString captured =
      ZRQtDateUtils::toLocaleDateTimeString(QDateTime(QDate(2001, 1, 1), QTime(1, 11, 11), Qt::UTC), false);
  struct Shown {
    const char* field;
    const char* text;
  };
  const struct {
    const char* name;
    std::vector<Shown> fields;
  } photos[] = {
      {"exif.jpg",
       {{"mDescriptionText", "EXIF description"}, {"mAuthorEdit", "EXIF artist"}, {"mCopyrightEdit", "EXIF copyright"},
        {"mTitleEdit", "XMP title"}, {"mKeywordsText", "XMP keyword"}}},
      {"stale.jpg", {{"mTitleEdit", "IPTC title"}, {"mKeywordsText", "IPTC keyword"}}},
  };
  for (const auto& photo : photos) {
    const QString name = QString::fromLatin1(photo.name);
    SCOPED_TRACE(photo.name);
    ASSERT_TRUE(wintest::selectInGrid({name}));
    ASSERT_TRUE(wintest::waitUntil([&] { return infoField(MavrelInfoNavigator::kFileName) == name; }, 10000));
    for (const Shown& shown : photo.fields) {
      const QString field = QString::fromLatin1(shown.field), text = QString::fromLatin1(shown.text);
      EXPECT_TRUE(wintest::waitUntil([&] { return wintest::fieldText(field) == text; }, 5000))
          << shown.field << " shows " << wintest::fieldText(field).toStdString();
    }
    if (name == QStringLiteral("exif.jpg")) {
      EXPECT_EQ(captured, infoField(MavrelInfoNavigator::kCaptureDateTime));
      EXPECT_EQ(captured, wintest::fieldText(QStringLiteral("mIPTCCaptureDateEdit")));
    }
    shot(QStringLiteral("shown-") + name.section(QLatin1Char('.'), 0, 0));
  }
}

}  // namespace
