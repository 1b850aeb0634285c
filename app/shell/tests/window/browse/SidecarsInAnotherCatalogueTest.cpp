// Settings sidecars carry a photo's settings to another catalogue: the Trip folder's photos
// developed with sidecars on (IMG_2.jpg at Exposure 1.00, the twins Frame.jpg at 0.50 and
// Frame.dng at -0.50, which share Frame.corvane), then the program started on a fresh home
// (no catalogue, no settings), once only browsing the folder and once cataloguing it with
// the folders pane's "+": each photo opens in Develop at its own exposure, and leaving
// Develop adds no second entry to its sidecar, as Python's plistlib reads the sidecars; a
// sidecar as earlier versions wrote it (its entry naming no kind) carries them too.
#include "DevelopSupport.h"

#include "BrowseWindowSupport.h"
#include "RunProgram.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>

namespace {

using wintest::WindowTest;

struct Developed {
  const char* photo;
  const char* exposure;
};
const Developed kDeveloped[] = {{"IMG_2.jpg", "1.00"}, {"Frame.jpg", "0.50"}, {"Frame.dng", "-0.50"}};

class SidecarsInAnotherCatalogue : public WindowTest {
 protected:
  // Preferences > Sidecar Options: the box that saves the settings beside each photo.
  static void turnOnSidecars() {
    wintest::whenModal([](QWidget* modal) {
      auto* box = modal->findChild<QCheckBox*>(QStringLiteral("saveCorvaneSidecarFiles"));
      if (box == nullptr) return false;
      auto* tabs = modal->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
      for (int i = 0; tabs != nullptr && i < tabs->count(); ++i)
        if (tabs->widget(i)->isAncestorOf(box)) wintest::click(tabs->tabBar(), tabs->tabBar()->tabRect(i).center());
      wintest::settle(200);
      if (!box->isChecked()) wintest::click(box, QPoint(8, box->height() / 2));
      auto* buttons = modal->findChild<QDialogButtonBox*>();
      if (buttons == nullptr || buttons->button(QDialogButtonBox::Ok) == nullptr) return false;
      wintest::click(buttons->button(QDialogButtonBox::Ok));
      return true;
    });
    ASSERT_TRUE(wintest::menu({QStringLiteral("Edit"), QStringLiteral("Preferences")}));
    wintest::settle(500);
  }
  static bool backToBrowse() {
    wintest::click(devtest::moduleButton(QStringLiteral("Browse")));
    return wintest::waitUntil([] { return devtest::moduleButton(QStringLiteral("Browse"))->isChecked(); });
  }
  // The kinds of the entries of a sidecar, sorted, as plistlib reads the file.
  static QStringList entryKinds(const QString& sidecar) {
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import plistlib, sys\n"
                                 "d = plistlib.load(open(sys.argv[1], 'rb'))\n"
                                 "print(' '.join(sorted(e.get('Kind', '-') for e in d.get('Photos', {}).values())))\n"),
                  sidecar});
    if (!python.waitForFinished(30000) || python.exitCode() != 0) return {QStringLiteral("<plistlib failed>")};
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
  }
  static void expectOneEntryEach() {
    EXPECT_EQ(QStringList{QStringLiteral("jpg")}, entryKinds(devtest::tripPath(QStringLiteral("IMG_2.corvane"))));
    EXPECT_EQ((QStringList{QStringLiteral("dng"), QStringLiteral("jpg")}), entryKinds(devtest::tripPath(QStringLiteral("Frame.corvane"))));
  }
  // Quits and leaves a fresh home: no catalogue, no settings, no caches; the photos and
  // their sidecars stay, as a folder copied to another machine has them.
  void quitToAFreshHome() {
    ASSERT_TRUE(quit());
    for (const char* folder : {"data", "cache"}) ASSERT_TRUE(QDir(wintest::homePath(QString::fromLatin1(folder))).removeRecursively());
    ASSERT_TRUE(QDir(wintest::homePath(QStringLiteral("config/Mavrel"))).removeRecursively());
  }
  bool startAgain() {
    if (!devtest::provideCameraFiles()) return false;
    wintest::chooseFolder(devtest::tripFolder());
    if (!launch(devtest::tripArguments())) return false;
    const bool shown = bool(devtest::waitForCell(QStringLiteral("Frame.dng")));
    devtest::closeWelcome();
    return shown;
  }
};

TEST_F(SidecarsInAnotherCatalogue, EachPhotoOpensAtItsOwnSettingsAndItsSidecarKeepsOneEntry) {
  if (phase() == 1) {
    ASSERT_TRUE(devtest::prepareTrip());
    ASSERT_TRUE(devtest::writeJpeg(QStringLiteral("Frame.jpg"), QSize(60, 40)));
    ASSERT_TRUE(launch(devtest::tripArguments()));
    ASSERT_TRUE(devtest::waitForCell(QStringLiteral("Frame.jpg")));
    devtest::closeWelcome();
    turnOnSidecars();
    for (const Developed& d : kDeveloped) {
      SCOPED_TRACE(d.photo);
      ASSERT_TRUE(devtest::openIn(QStringLiteral("Develop"), QString::fromLatin1(d.photo)));
      devtest::waitForPicture();
      wintest::typeInto(devtest::editOf(QStringLiteral("exposureSlider")), QString::fromLatin1(d.exposure));
      wintest::settle(500);
      ASSERT_TRUE(backToBrowse());
    }
    ASSERT_TRUE(wintest::waitUntil([] { return QFileInfo::exists(devtest::tripPath(QStringLiteral("Frame.corvane"))); }, 10000));
    expectOneEntryEach();
    quitToAFreshHome();
    // IMG_2's sidecar as earlier versions wrote them, its entry naming no kind.
    ASSERT_EQ(0, zrtest::RunProgram({"/usr/bin/python3", "-c",
                                     "import plistlib, sys\n"
                                     "d = plistlib.load(open(sys.argv[1], 'rb'))\n"
                                     "[e.pop('Kind', None) for e in d['Photos'].values()]\n"
                                     "plistlib.dump(d, open(sys.argv[1], 'wb'))\n",
                                     devtest::tripPath(QStringLiteral("IMG_2.corvane")).toStdString()}));
    ASSERT_EQ(QStringList{QStringLiteral("-")}, entryKinds(devtest::tripPath(QStringLiteral("IMG_2.corvane"))));
    EXPECT_TRUE(runNextPhase());
    return;
  }
  // Phase 2 only browses the folder; phase 3 catalogues it first.
  ASSERT_TRUE(startAgain());
  if (phase() == 3) {
    ASSERT_TRUE(wintest::catalogueWithAddButton(devtest::tripFolder()));
  }
  turnOnSidecars();
  for (const Developed& d : kDeveloped) {
    SCOPED_TRACE(d.photo);
    ASSERT_TRUE(devtest::openIn(QStringLiteral("Develop"), QString::fromLatin1(d.photo)));
    EXPECT_TRUE(wintest::waitUntil([&] {
      return devtest::editOf(QStringLiteral("exposureSlider"))->text() == QLatin1String(d.exposure);
    }, 15000)) << "opened at " << devtest::editOf(QStringLiteral("exposureSlider"))->text().toStdString();
    if (std::string(d.photo) == "IMG_2.jpg") shot(QStringLiteral("develop-") + QString::fromLatin1(d.photo));
    ASSERT_TRUE(backToBrowse());
  }
  wintest::settle(1000);
  expectOneEntryEach();
  if (phase() == 2) {
    quitToAFreshHome();
    EXPECT_TRUE(runNextPhase());
    return;
  }
  ASSERT_TRUE(quit());
}

}  // namespace
