// The Photo (detail) view and the metadata pane: stepping to the next photo with the arrow
// keys shows that photo's metadata, so an edit of what the pane shows lands on the photo
// shown with the values the user saw.
#include "BrowseWindowSupport.h"

#include <QPlainTextEdit>
#include <QtTest/QTest>

namespace {

using wintest::WindowTest;

class BrowseDetailMetadata : public WindowTest {
 protected:
  QString makeFolder() {
    const QString folder = wintest::homePath(QStringLiteral("Pictures/Steps"));
    EXPECT_TRUE(wintest::makePhotos(folder, {
        {QStringLiteral("A.jpg"), QStringLiteral("red"), {QStringLiteral("set Xmp.dc.subject XmpBag alpha")}},
        {QStringLiteral("B.jpg"), QStringLiteral("green"), {QStringLiteral("set Xmp.dc.subject XmpBag beta")}},
        {QStringLiteral("C.jpg"), QStringLiteral("blue"), {QStringLiteral("set Xmp.dc.subject XmpBag gamma")}},
    }));
    return folder;
  }
};

TEST_F(BrowseDetailMetadata, ArrowKeysInThePhotoViewShowTheNextPhotosKeywordsAndEditsLandOnIt) {
  const QString folder = makeFolder();
  wintest::answerFirstBrowseQuestion(folder);
  ASSERT_TRUE(launch({folder}));
  wintest::closeWelcome();
  ASSERT_TRUE(wintest::waitUntil([&] { return wintest::gridShows(folder, 3); })) << wintest::gridNames().join(' ').toStdString();
  shot(QStringLiteral("grid"));

  ASSERT_TRUE(wintest::showInPhotoView(QStringLiteral("A.jpg")));
  EXPECT_TRUE(wintest::waitUntil([] { return wintest::fieldText(QStringLiteral("mKeywordsText")) == QStringLiteral("alpha"); }))
      << wintest::fieldText(QStringLiteral("mKeywordsText")).toStdString();
  shot(QStringLiteral("photo-A"));

  // The next photo, by the arrow key: the pane follows it.
  ASSERT_TRUE(wintest::focusPictureView());
  wintest::key(Qt::Key_Right);
  ASSERT_TRUE(wintest::waitUntil([&] {
    return wintest::browse()->views()->detailKey().show() == folder + QStringLiteral("/B.jpg");
  })) << wintest::browse()->views()->detailKey().show().toStdString();
  EXPECT_TRUE(wintest::waitUntil([] { return wintest::fieldText(QStringLiteral("mKeywordsText")) == QStringLiteral("beta"); }))
      << "the pane still shows " << wintest::fieldText(QStringLiteral("mKeywordsText")).toStdString();
  // The EXIF section names the file.
  if (wintest::named(QStringLiteral("mFileNameEdit")) == nullptr) wintest::click(wintest::button(QStringLiteral("EXIF")));
  EXPECT_TRUE(wintest::waitUntil([] { return wintest::fieldText(QStringLiteral("mFileNameEdit")) == QStringLiteral("B.jpg"); }))
      << wintest::fieldText(QStringLiteral("mFileNameEdit")).toStdString();
  shot(QStringLiteral("photo-B"));

  // The user adds a keyword to the list as shown, and leaves the field.
  auto* keywords = qobject_cast<QPlainTextEdit*>(wintest::named(QStringLiteral("mKeywordsText")));
  ASSERT_NE(nullptr, keywords);
  wintest::clickToFocus(keywords);
  ASSERT_EQ(keywords, QApplication::focusWidget());
  QTest::keyClick(keywords, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClicks(keywords, QStringLiteral(", sea"));
  // Leaving the field ends the edit: a click into the photo.
  ASSERT_TRUE(wintest::focusPictureView());
  EXPECT_TRUE(wintest::waitUntil([&] {
    return wintest::catalogueKeywords(folder + QStringLiteral("/B.jpg")) == QStringList({"beta", "sea"});
  })) << wintest::catalogueKeywords(folder + QStringLiteral("/B.jpg")).join(',').toStdString();
  EXPECT_EQ(QStringList{QStringLiteral("alpha")}, wintest::catalogueKeywords(folder + QStringLiteral("/A.jpg")));
  shot(QStringLiteral("edited"));

  // And back: the previous photo's own list.
  wintest::key(Qt::Key_Left);
  EXPECT_TRUE(wintest::waitUntil([] { return wintest::fieldText(QStringLiteral("mKeywordsText")) == QStringLiteral("alpha"); }))
      << wintest::fieldText(QStringLiteral("mKeywordsText")).toStdString();
}

}  // namespace
