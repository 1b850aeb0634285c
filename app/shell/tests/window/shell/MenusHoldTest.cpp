// File > Exit, Done and Cancel clicked in the real menu bar of every module: the module (or
// the whole program) leaves from inside that menu's own click, and the menu must outlive
// the click. A menu deleted under its click is a write into freed memory: the sanitizer
// build stops there, a plain build crashes now and then, later. After Exit, what the program
// writes on its way out is on disk.
#include "ModulePlacesSupport.h"

#include "KLMainWindow.h"

#include <QDirIterator>
#include <QFile>

namespace {

using modplaces::Place;
using modplaces::placeName;

// True when a settings store under the user's configuration folder holds `key`.
bool storedSetting(const QString& key) {
  QDirIterator files(qEnvironmentVariable("XDG_CONFIG_HOME"), QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    QFile file(files.next());
    if (file.open(QIODevice::ReadOnly) && file.readAll().contains(key.toUtf8())) return true;
  }
  return false;
}

using MenusHold = modplaces::PlacesTest;

class ExitFromTheFileMenu : public MenusHold, public ::testing::WithParamInterface<Place> {};

TEST_P(ExitFromTheFileMenu, EndsTheProgramCleanlyAndTheSettingsAreWritten) {
  ASSERT_TRUE(reach(GetParam())) << "could not reach " << placeName(GetParam());
  shot(QStringLiteral("before-exit"));
  // Written only on the way out: the window's place and size.
  ASSERT_FALSE(storedSetting(QStringLiteral("MainWindowSizeV4")));
  EXPECT_TRUE(quitThroughMenu({QStringLiteral("File"), QStringLiteral("Exit")}));
  EXPECT_TRUE(storedSetting(QStringLiteral("MainWindowSizeV4")));
}

INSTANTIATE_TEST_SUITE_P(EveryModule, ExitFromTheFileMenu,
                         ::testing::Values(Place::BrowseGrid, Place::BrowsePhoto, Place::BrowseCompare, Place::Develop,
                                           Place::Effects, Place::Resize),
                         [](const ::testing::TestParamInfo<Place>& info) { return std::string(placeName(info.param)); });

// Done and Cancel of the editing modules switch back to Browse from inside the File menu's
// click; the program then goes on and quits as usual.
struct Leave {
  Place place;
  const char* entry;
  const char* answer;  // the button of the question the entry asks, if any
  const char* name;
};

void PrintTo(const Leave& leave, std::ostream* out) { *out << leave.name; }

class LeaveFromTheFileMenu : public MenusHold, public ::testing::WithParamInterface<Leave> {};

TEST_P(LeaveFromTheFileMenu, ReturnsToBrowseAndTheProgramGoesOn) {
  const Leave& leave = GetParam();
  ASSERT_TRUE(reach(leave.place)) << "could not reach " << placeName(leave.place);
  if (leave.answer != nullptr) wintest::answerMessage(QString::fromLatin1(leave.answer));
  ASSERT_TRUE(wintest::menu({QStringLiteral("File"), QString::fromLatin1(leave.entry)}));
  EXPECT_TRUE(backInBrowse());
  wintest::settle(500);
  shot(QStringLiteral("back-in-browse"));
  // The grid still answers: another photo is selected by a click.
  EXPECT_TRUE(devtest::clickCell(QStringLiteral("IMG_10.jpg")));
  EXPECT_TRUE(quit());
}

INSTANTIATE_TEST_SUITE_P(EditingModules, LeaveFromTheFileMenu,
                         ::testing::Values(Leave{Place::Develop, "Done", nullptr, "DevelopDone"},
                                           Leave{Place::Develop, "Cancel", nullptr, "DevelopCancel"},
                                           Leave{Place::Effects, "Done", nullptr, "EffectsDone"}),
                         [](const ::testing::TestParamInfo<Leave>& info) { return std::string(info.param.name); });

}  // namespace
