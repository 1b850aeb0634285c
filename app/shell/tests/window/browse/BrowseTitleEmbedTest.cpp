// Titles typed into the metadata pane: one title for three photos at once, "<Mixed>" for two
// that differ, and Photo > Embed Metadata writing them into the files as exiv2 reads them,
// the JPEGs' picture data left as it was.
#include "BrowseWindowSupport.h"

#include <QFile>
#include <QMap>
#include <QProcess>

namespace {

using wintest::WindowTest;

// A JPEG's entropy-coded data: everything from the start-of-scan marker on, which writing
// metadata must not touch.
QByteArray scanData(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QByteArray();
  const QByteArray jpeg = file.readAll();
  int at = 2;
  while (at + 4 <= jpeg.size() && static_cast<uint8_t>(jpeg[at]) == 0xFF) {
    if (static_cast<uint8_t>(jpeg[at + 1]) == 0xDA) return jpeg.mid(at);
    at += 2 + (static_cast<uint8_t>(jpeg[at + 2]) << 8 | static_cast<uint8_t>(jpeg[at + 3]));
  }
  return QByteArray();
}

// What exiv2 itself reads as the file's value of the key.
QString exiv2Value(const QString& path, const QString& key) {
  QProcess exiv2;
  exiv2.start(QStringLiteral("/usr/bin/exiv2"), {QStringLiteral("-q"), QStringLiteral("-K"), key, QStringLiteral("-Pv"), path});
  if (!exiv2.waitForFinished(30000)) return QStringLiteral("<exiv2 did not finish>");
  return QString::fromUtf8(exiv2.readAllStandardOutput()).trimmed();
}

class BrowseTitleEmbed : public WindowTest {};

TEST_F(BrowseTitleEmbed, TitlesTypedForSeveralPhotosShowMixedWhereTheyDifferAndEmbedWritesThemLeavingThePictureData) {
  const QString folder = wintest::homePath(QStringLiteral("Pictures/Harbour"));
  const QStringList three{QStringLiteral("A.jpg"), QStringLiteral("B.jpg"), QStringLiteral("C.jpg")};
  ASSERT_TRUE(wintest::makePhotos(folder, {wintest::PhotoSpec(three[0], QStringLiteral("red")),
                                           wintest::PhotoSpec(three[1], QStringLiteral("green")),
                                           wintest::PhotoSpec(three[2], QStringLiteral("blue"))}));
  QMap<QString, QByteArray> scans;
  for (const QString& name : three) {
    scans.insert(name, scanData(folder + QLatin1Char('/') + name));
    ASSERT_FALSE(scans.value(name).isEmpty()) << name.toStdString();
  }
  wintest::answerFirstBrowseQuestion(folder);
  ASSERT_TRUE(launch({folder}));
  wintest::closeWelcome();
  ASSERT_TRUE(wintest::waitUntil([&] { return wintest::gridShows(folder, 3); })) << wintest::gridNames().join(' ').toStdString();

  // The title sits in the pane's IPTC section.
  if (wintest::named(QStringLiteral("mTitleEdit")) == nullptr || !wintest::named(QStringLiteral("mTitleEdit"))->isVisible())
    wintest::click(wintest::button(QStringLiteral("IPTC")));
  QLineEdit* title = nullptr;
  ASSERT_TRUE(wintest::waitUntil([&] { return (title = qobject_cast<QLineEdit*>(wintest::named(QStringLiteral("mTitleEdit")))) != nullptr; }, 5000));
  ASSERT_TRUE(wintest::waitUntil([title] { return title->isVisible(); }, 5000));

  const auto typeTitle = [title](const QString& text) {
    wintest::typeInto(title, text, true);
    wintest::settle(300);
  };
  // An edit of several photos at once is confirmed.
  ASSERT_TRUE(wintest::selectInGrid(three));
  wintest::answerMessage(QStringLiteral("OK"));
  typeTitle(QStringLiteral("Harbour"));
  ASSERT_TRUE(wintest::waitUntil([&] {
    for (const QString& name : three)
      if (wintest::catalogueValue(folder + QLatin1Char('/') + name, [](const ZRExploreMetadataProperties& p) { return p.title(); }) !=
          QStringLiteral("Harbour"))
        return false;
    return true;
  }, 10000));
  ASSERT_TRUE(wintest::selectInGrid({three[0]}));
  typeTitle(QStringLiteral("Pier"));
  shot(QStringLiteral("titled"));

  // Two photos of different titles: the field shows "<Mixed>" and no title of either.
  ASSERT_TRUE(wintest::selectInGrid({three[0], three[1]}));
  bool mixed = false;
  EXPECT_TRUE(wintest::waitUntil([&] { return wintest::fieldText(QStringLiteral("mTitleEdit"), &mixed).isEmpty() && mixed; }, 10000))
      << wintest::fieldText(QStringLiteral("mTitleEdit")).toStdString();
  EXPECT_EQ(QStringLiteral("<Mixed>"), title->placeholderText());
  shot(QStringLiteral("mixed"));
  // Two photos of one title show it.
  ASSERT_TRUE(wintest::selectInGrid({three[1], three[2]}));
  EXPECT_TRUE(wintest::waitUntil([&] { return title->text() == QStringLiteral("Harbour"); }, 10000)) << title->text().toStdString();

  // Photo > Embed Metadata for the three, its question answered with OK.
  ASSERT_TRUE(wintest::selectInGrid(three));
  wintest::answerMessage(QStringLiteral("OK"));
  ASSERT_TRUE(wintest::menu({QStringLiteral("Photo"), QStringLiteral("Embed Metadata")}));
  const QMap<QString, QString> titles{{three[0], QStringLiteral("Pier")}, {three[1], QStringLiteral("Harbour")},
                                      {three[2], QStringLiteral("Harbour")}};
  for (auto it = titles.cbegin(); it != titles.cend(); ++it) {
    SCOPED_TRACE(it.key().toStdString());
    const QString path = folder + QLatin1Char('/') + it.key();
    const QString expected = QStringLiteral("lang=\"x-default\" ") + it.value();
    EXPECT_TRUE(wintest::waitUntil([&] { return exiv2Value(path, QStringLiteral("Xmp.dc.title")) == expected; }, 15000))
        << exiv2Value(path, QStringLiteral("Xmp.dc.title")).toStdString();
    EXPECT_EQ(scans.value(it.key()), scanData(path));
  }
  shot(QStringLiteral("embedded"));
}

}  // namespace
