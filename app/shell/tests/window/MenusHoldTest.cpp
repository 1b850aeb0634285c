// File > Exit, Done and Cancel clicked in the real menu bar of every module: the module (or
// the whole program) leaves from inside that menu's own click, and the menu must outlive
// the click. A menu deleted under its click is a write into freed memory: the sanitizer
// build stops there, a plain build crashes now and then, later. After Exit, what the program
// writes on its way out is on disk.
#include "BrowseWindowSupport.h"
#include "DevelopSupport.h"
#include "ResizeWindowSupport.h"

#include "KLMainWindow.h"

#include <QDirIterator>
#include <QFile>

namespace {

using wintest::WindowTest;

// Where in the program the menu is clicked.
enum class Place { BrowseGrid, BrowsePhoto, BrowseCompare, Develop, Effects, Resize };

const char* placeName(Place place) {
  switch (place) {
    case Place::BrowseGrid: return "BrowseGrid";
    case Place::BrowsePhoto: return "BrowsePhoto";
    case Place::BrowseCompare: return "BrowseCompare";
    case Place::Develop: return "Develop";
    case Place::Effects: return "Effects";
    case Place::Resize: return "Resize";
  }
  return "";
}

// True when a settings store under the user's configuration folder holds `key`.
bool storedSetting(const QString& key) {
  QDirIterator files(qEnvironmentVariable("XDG_CONFIG_HOME"), QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    QFile file(files.next());
    if (file.open(QIODevice::ReadOnly) && file.readAll().contains(key.toUtf8())) return true;
  }
  return false;
}

class MenusHold : public WindowTest {
 protected:
  bool startOnTrip() {
    if (!devtest::prepareTrip()) return false;
    if (!launch(devtest::tripArguments())) return false;
    const bool shown = bool(devtest::waitForCell(QStringLiteral("IMG_2.jpg")));
    devtest::closeWelcome();
    return shown;
  }

  // Starts the program and goes where `place` says, as a user does.
  bool reach(Place place) {
    if (!startOnTrip()) return false;
    switch (place) {
      case Place::BrowseGrid:
        return true;
      case Place::BrowsePhoto:
        return wintest::showInPhotoView(QStringLiteral("IMG_2.jpg"));
      case Place::BrowseCompare: {
        if (!wintest::selectInGrid({QStringLiteral("IMG_2.jpg"), QStringLiteral("IMG_10.jpg")})) return false;
        QAbstractButton* compare = wintest::button(QStringLiteral("Compare"));
        if (compare == nullptr) return false;
        wintest::click(compare);
        return wintest::waitUntil([] { return wintest::browse()->isCompareView(); }, 10000);
      }
      case Place::Develop:
        if (!devtest::openIn(QStringLiteral("Develop"), QStringLiteral("IMG_2.jpg"))) return false;
        devtest::waitForPicture();
        return true;
      case Place::Effects:
        if (!devtest::openIn(QStringLiteral("Develop"), QStringLiteral("IMG_2.jpg"))) return false;
        devtest::waitForPicture();
        wintest::click(devtest::moduleButton(QStringLiteral("Effects")));
        return wintest::waitUntil([] {
          return devtest::moduleButton(QStringLiteral("Effects"))->isChecked() &&
                 wintest::named(QStringLiteral("addButton")) != nullptr;
        });
      case Place::Resize: {
        if (!devtest::clickCell(QStringLiteral("IMG_2.jpg"))) return false;
        wintest::click(devtest::moduleButton(QStringLiteral("Resize")));
        return wintest::waitUntil([] {
          MavrelPaneControlsWidget* size = resizewin::pane("KRPaneDocumentSize");
          return size != nullptr && size->isVisible();
        });
      }
    }
    return false;
  }

  // Back in Browse's grid after an editing module left.
  static bool backInBrowse() {
    return wintest::waitUntil([] {
      MavrelModuleButton* browse = devtest::moduleButton(QStringLiteral("Browse"));
      return browse != nullptr && browse->isChecked() && wintest::browse() != nullptr;
    });
  }
};

void PrintTo(Place place, std::ostream* out) { *out << placeName(place); }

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
                                           Leave{Place::Develop, "Cancel", "OK", "DevelopCancel"},
                                           Leave{Place::Effects, "Done", nullptr, "EffectsDone"}),
                         [](const ::testing::TestParamInfo<Leave>& info) { return std::string(info.param.name); });

}  // namespace
