// A selection of more photos than the metadata pane loads on the spot (it loads them behind a
// progress window): photos of different titles show "<Mixed>", before Photo > Embed Metadata
// and after it, when the catalogue reads the files anew.
#include "BrowseWindowSupport.h"

#include <QProcess>
#include <QScrollArea>

namespace {

using wintest::WindowTest;

class BrowseManyTitles : public WindowTest {
 protected:
  // Turns the wheel over the scrolled panel that holds `field` until the field shows in it,
  // as a user scrolls to it.
  static void scrollTo(QWidget* field) {
    QScrollArea* area = nullptr;
    for (QWidget* up = field->parentWidget(); up != nullptr && area == nullptr; up = up->parentWidget())
      area = qobject_cast<QScrollArea*>(up);
    if (area == nullptr) return;
    for (int turn = 0; turn < 30; ++turn) {
      const QRect shown(field->mapTo(area->viewport(), QPoint(0, 0)), field->size());
      if (area->viewport()->rect().contains(shown)) return;
      wintest::wheel(area->viewport(), shown.top() > 0 ? -1 : 1);
      wintest::settle(50);
    }
  }
};

TEST_F(BrowseManyTitles, TwelvePhotosOfDifferentTitlesShowMixedBeforeAndAfterTheyAreEmbedded) {
  const QString folder = wintest::homePath(QStringLiteral("Pictures/Dozen"));
  QList<wintest::PhotoSpec> specs;
  QStringList names;
  for (int i = 1; i <= 12; ++i) {
    const QString name = QStringLiteral("P%1.jpg").arg(i, 2, 10, QLatin1Char('0'));
    names << name;
    specs << wintest::PhotoSpec(name, QStringLiteral("rgb(%1,%2,90)").arg(20 * i).arg(240 - 15 * i),
                                {QStringLiteral("set Xmp.dc.title lang=x-default Title %1").arg(i)});
  }
  ASSERT_TRUE(wintest::makePhotos(folder, specs));
  wintest::answerFirstBrowseQuestion(folder);
  ASSERT_TRUE(launch({folder}));
  wintest::closeWelcome();
  ASSERT_TRUE(wintest::waitUntil([&] { return wintest::gridShows(folder, 12); })) << wintest::gridNames().join(' ').toStdString();
  if (wintest::named(QStringLiteral("mTitleEdit")) == nullptr || !wintest::named(QStringLiteral("mTitleEdit"))->isVisible())
    wintest::click(wintest::button(QStringLiteral("IPTC")));
  QLineEdit* title = nullptr;
  ASSERT_TRUE(wintest::waitUntil([&] { return (title = qobject_cast<QLineEdit*>(wintest::named(QStringLiteral("mTitleEdit")))) != nullptr; }, 5000));
  ASSERT_TRUE(wintest::selectInGrid({names.first()}));
  ASSERT_TRUE(wintest::waitUntil([&] { return title->text() == QStringLiteral("Title 1"); }, 10000)) << title->text().toStdString();

  // Rated one by one, so that each has a change of its own to embed.
  for (const QString& name : names) {
    ASSERT_TRUE(wintest::clickCell(name));
    wintest::key(Qt::Key_2);
  }
  ASSERT_TRUE(wintest::waitUntil([&] {
    for (const QString& name : names)
      if (wintest::catalogueRating(folder + QLatin1Char('/') + name) != 2) return false;
    return true;
  }, 15000));

  // All twelve, by Edit > Select All.
  ASSERT_TRUE(wintest::menu({QStringLiteral("Edit"), QStringLiteral("Select All")}));
  ASSERT_TRUE(wintest::waitUntil([] { return wintest::browse()->gridController()->selectionKeys().size() == 12; }, 10000));
  bool mixed = false;
  EXPECT_TRUE(wintest::waitUntil([&] { return wintest::fieldText(QStringLiteral("mTitleEdit"), &mixed).isEmpty() && mixed; }, 15000))
      << "the title shows " << title->text().toStdString();
  EXPECT_EQ(QStringLiteral("<Mixed>"), title->placeholderText());
  scrollTo(title);
  shot(QStringLiteral("twelve-selected"));

  wintest::answerMessage(QStringLiteral("OK"));
  ASSERT_TRUE(wintest::menu({QStringLiteral("Photo"), QStringLiteral("Embed Metadata")}));
  // Each file takes its rating; the catalogue reads them anew.
  for (const QString& name : names)
    EXPECT_TRUE(wintest::waitUntil([&] {
      QProcess exiv2;
      exiv2.start(QStringLiteral("/usr/bin/exiv2"), {QStringLiteral("-q"), QStringLiteral("-K"), QStringLiteral("Xmp.xmp.Rating"),
                                                     QStringLiteral("-Pv"), folder + QLatin1Char('/') + name});
      return exiv2.waitForFinished(30000) && exiv2.readAllStandardOutput().trimmed() == "2";
    }, 20000)) << name.toStdString();
  wintest::settle(2000);
  EXPECT_EQ(12, wintest::browse()->gridController()->selectionKeys().size());
  EXPECT_TRUE(wintest::waitUntil([&] { return wintest::fieldText(QStringLiteral("mTitleEdit"), &mixed).isEmpty() && mixed; }, 15000))
      << "the title shows " << title->text().toStdString();
  EXPECT_EQ(QStringLiteral("<Mixed>"), title->placeholderText());
  scrollTo(title);
  shot(QStringLiteral("embedded"));
  for (const QString& message : wintest::messagesShown())
    if (!message.contains(QStringLiteral("Embed Metadata in"))) ADD_FAILURE() << "a message: " << message.toStdString();
}

}  // namespace
