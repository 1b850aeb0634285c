// On a system without a program that shows files (no file manager answering, no xdg-open on
// PATH), the entries that show a folder say where it is instead of doing nothing: Resize's
// Preset > Show Presets Folder and the grid's "Show in File Manager".
#include "ContextMenuSupport.h"
#include "ModulePlacesSupport.h"

#include <QTemporaryDir>

namespace {

using modplaces::Place;

// PATH holds only an empty folder while the object lives: no opener can be found.
class NoOpener {
 public:
  NoOpener() : mSaved(qgetenv("PATH")) { qputenv("PATH", mEmpty.path().toLocal8Bit()); }
  ~NoOpener() { qputenv("PATH", mSaved); }

 private:
  QTemporaryDir mEmpty;
  QByteArray mSaved;
};

QString toldText(int before) {
  const QStringList shown = wintest::messagesShown().mid(before);
  return shown.isEmpty() ? QString() : shown.last();
}

class ShowFolderWithoutOpener : public modplaces::PlacesTest {};

TEST_F(ShowFolderWithoutOpener, ShowPresetsFolderSaysWhereTheFolderIs) {
  ASSERT_TRUE(reach(Place::Resize));
  const int before = wintest::messagesShown().size();
  NoOpener none;
  wintest::answerMessage(QStringLiteral("OK"));
  ASSERT_TRUE(wintest::menu({QStringLiteral("Preset"), QStringLiteral("Show Presets Folder")}));
  QString told;
  EXPECT_TRUE(wintest::waitUntil([&] { return !(told = toldText(before)).isEmpty(); }, 10000)) << "nothing was said";
  EXPECT_TRUE(told.contains(QStringLiteral("The folder cannot be shown"))) << told.toStdString();
  EXPECT_TRUE(told.contains(QLatin1Char('/'))) << "no folder named: " << told.toStdString();
}

TEST_F(ShowFolderWithoutOpener, TheGridsShowInFileManagerSaysWhereThePhotoIs) {
  ASSERT_TRUE(startOnTrip());
  const devtest::Cell cell = devtest::waitForCell(QStringLiteral("IMG_2.jpg"));
  ASSERT_TRUE(cell);
  ASSERT_TRUE(devtest::clickCell(QStringLiteral("IMG_2.jpg")));
  const int before = wintest::messagesShown().size();
  NoOpener none;
  wintest::answerMessage(QStringLiteral("OK"));
  ASSERT_TRUE(wintest::chooseFromContextMenu(cell.view->viewport(), cell.centre(), QStringLiteral("Show in File Manager")));
  QString told;
  EXPECT_TRUE(wintest::waitUntil([&] { return !(told = toldText(before)).isEmpty(); }, 20000)) << "nothing was said";
  EXPECT_TRUE(told.contains(QStringLiteral("The folder cannot be shown"))) << told.toStdString();
  EXPECT_TRUE(told.contains(devtest::tripFolder())) << told.toStdString();
}

}  // namespace
