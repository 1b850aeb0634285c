// A menu entry's key works whenever the entry would, from a fresh start, before any menu
// has been opened (the menus set their entries' states when they open, and a key does not
// open them): Browse's File > Quick Export... (Ctrl+Shift+S) on one selected photo asks
// where to save and writes the copy, and does nothing with two selected; the Photo view's
// zoom keys zoom.
#include "LayersWindowSupport.h"
#include "ModulePlacesSupport.h"
#include "PhotoViewSupport.h"
#include "SaveChooserSupport.h"

#include "KLMainWindow.h"

#include <QDir>
#include <QFile>
#include <QImage>

namespace {

class MenuKeysFreshStart : public modplaces::PlacesTest {};

TEST_F(MenuKeysFreshStart, QuickExportKeySavesTheOneSelectedPhotoAndIgnoresTwo) {
  ASSERT_TRUE(reach(modplaces::Place::BrowseGrid));
  // No menu is opened on the way: the keys alone.
  const QString out = wintest::homePath(QStringLiteral("Exports"));
  ASSERT_TRUE(QDir().mkpath(out));
  const QString file = out + QStringLiteral("/Quick.jpg");

  ASSERT_TRUE(devtest::clickCell(QStringLiteral("IMG_2.jpg")));
  layerswin::activateMainWindow();
  wintest::answerSaveChooser(file);
  wintest::answerFormatOptions(80);
  wintest::key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_TRUE(wintest::waitUntil([file] { return QFile::exists(file) && QFile(file).size() > 0; }, 30000))
      << "Ctrl+Shift+S with one photo selected saved no copy";
  wintest::settle(500);
  shot(QStringLiteral("exported"));
  // The copy as another reader sees it: the photo's pixels, at the quality picked.
  EXPECT_EQ(QImage(devtest::tripPath(QStringLiteral("IMG_2.jpg"))).size(), wintest::imageSize(file));
  EXPECT_EQ(80, wintest::jpegQuality(file));

  // Two photos: Quick Export does not apply, and the key asks nothing.
  ASSERT_TRUE(wintest::selectInGrid({QStringLiteral("IMG_2.jpg"), QStringLiteral("IMG_10.jpg")}));
  layerswin::activateMainWindow();
  const int chooserBefore = wintest::messagesShown().size();
  wintest::key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  wintest::settle(1500);
  EXPECT_EQ(nullptr, QApplication::activeModalWidget()) << "Ctrl+Shift+S with two photos selected asked something";
  EXPECT_EQ(chooserBefore, wintest::messagesShown().size());
  EXPECT_EQ(QStringList{QStringLiteral("Quick.jpg")}, QDir(out).entryList(QDir::Files));
  EXPECT_TRUE(quit());
}

TEST_F(MenuKeysFreshStart, ZoomKeysOfThePhotoViewZoomBeforeTheViewMenuOpened) {
  // A photo larger than the view, shown fitted below 100%.
  ASSERT_TRUE(devtest::prepareTrip());
  ASSERT_TRUE(devtest::writeJpeg(QStringLiteral("Big.jpg"), QSize(3000, 2000)));
  ASSERT_TRUE(launch(devtest::tripArguments()));
  devtest::closeWelcome();
  ASSERT_TRUE(wintest::showInPhotoView(QStringLiteral("Big.jpg")));
  layerswin::activateMainWindow();
  ASSERT_TRUE(wintest::waitUntil([] { return wintest::shownZoomPercent() > 0; }, 10000));
  const int fitted = wintest::shownZoomPercent();
  shot(QStringLiteral("fitted"));
  // The first step up from the fitted zoom may land on a stop of the same whole percent.
  for (int step = 0; step < 2; ++step) {
    wintest::key(Qt::Key_Equal, Qt::ControlModifier);
    wintest::settle(700);
  }
  EXPECT_TRUE(wintest::waitUntil([fitted] { return wintest::shownZoomPercent() > fitted; }, 5000))
      << "Ctrl+= left the zoom at " << wintest::shownZoomPercent() << "%";
  const int larger = wintest::shownZoomPercent();
  shot(QStringLiteral("zoomed-in"));
  wintest::key(Qt::Key_Minus, Qt::ControlModifier);
  EXPECT_TRUE(wintest::waitUntil([larger] { return wintest::shownZoomPercent() < larger; }, 5000))
      << "Ctrl+- left the zoom at " << wintest::shownZoomPercent() << "%";
  wintest::key(Qt::Key_0, Qt::ControlModifier);
  EXPECT_TRUE(wintest::waitUntil([fitted] { return wintest::shownZoomPercent() == fitted; }, 5000))
      << "Ctrl+0 left the zoom at " << wintest::shownZoomPercent() << "% (fitted: " << fitted << "%)";
  shot(QStringLiteral("fitted-again"));
  EXPECT_TRUE(quit());
}

}  // namespace
