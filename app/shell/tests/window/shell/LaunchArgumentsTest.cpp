// What the command line names opens: a photo shows in Browse's Photo view, a folder in the
// grid, a preset is imported, and a second start hands its photo to the running window,
// whose info and metadata panes then speak of it.
// A first start with no catalogued folder asks nobody for a folder when one is named.
#include "BrowseGridSupport.h"
#include "BrowseWindowSupport.h"
#include "PhotoViewSupport.h"
#include "PresetPkgTestSupport.h"
#include "RunProgram.h"
#include "SecondStartSupport.h"
#include "WindowTest.h"

#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRProduct.h>
#include <ZRQtNd/ZRNDService.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelCategorySelectDialog.h>
#include <ZRWidgets/MavrelInfoNavigator.h>
#include <ZRWidgets/MavrelLabel.h>

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <QtTest/QTest>

namespace {

using wintest::WindowTest;

class LaunchArguments : public WindowTest {
 protected:
  // Two photos in "Pictures/Trip".
  QString makeFolder() {
    const QString folder = wintest::homePath(QStringLiteral("Pictures/Trip"));
    EXPECT_TRUE(QDir().mkpath(folder));
    EXPECT_EQ(0, zrtest::RunProgram({"/usr/bin/convert", "-seed", "3", "-size", "1200x800", "plasma:green-yellow",
                                     (folder + QStringLiteral("/Meadow.jpg")).toStdString()}));
    EXPECT_EQ(0, zrtest::RunProgram({"/usr/bin/convert", "-size", "900x600", "gradient:navy-white",
                                     (folder + QStringLiteral("/Sky.jpg")).toStdString()}));
    return folder;
  }

  // Any folder chooser that shows is counted and closed unanswered, as a user who did not
  // expect it would.
  void countFolderQuestions() {
    wintest::whenModal([this](QWidget* modal) {
      if (qobject_cast<QFileDialog*>(modal) == nullptr) return false;
      ++mFolderQuestions;
      QTest::keyClick(modal, Qt::Key_Escape);
      countFolderQuestions();  // and the next one
      return true;
    });
  }

  // Whether a breadcrumb of the browse bar reads `name`.
  static bool crumbShows(const QString& name) {
    for (QWidget* widget : wintest::allWidgets()) {
      auto* crumb = qobject_cast<QToolButton*>(widget);
      if (crumb != nullptr && crumb->text() == name) return true;
    }
    return false;
  }

  // Waits until the Photo view shows the photo `name`, drawn.
  bool photoViewShows(const QString& name) {
    return wintest::waitUntil(
        [&] {
          ZRCoreView* view = wintest::shownCoreView();
          if (view == nullptr || !crumbShows(name) || wintest::shownZoomPercent() <= 0) return false;
          return !wintest::drawnPicture(wintest::screenOf(view), view->backgroundColor().rgb()).isEmpty();
        },
        30000);
  }

  int mFolderQuestions = 0;
};

TEST_F(LaunchArguments, APhotoNamedAtLaunchShowsInThePhotoViewAndNoFolderIsAskedFor) {
  const QString folder = makeFolder();
  countFolderQuestions();
  ASSERT_TRUE(launch({folder + QStringLiteral("/Sky.jpg")}));
  wintest::closeWelcomePage();
  EXPECT_TRUE(photoViewShows(QStringLiteral("Sky.jpg")));
  shot(QStringLiteral("photo-view"));
  EXPECT_EQ(0, mFolderQuestions);
  EXPECT_TRUE(quit());
}

TEST_F(LaunchArguments, AFolderNamedAtLaunchShowsItsPhotosAndNoOtherFolderIsAskedFor) {
  const QString folder = makeFolder();
  countFolderQuestions();
  ASSERT_TRUE(launch({folder}));
  wintest::closeWelcomePage();
  EXPECT_TRUE(wintest::waitUntil([] {
    return wintest::gridCell(QStringLiteral("Meadow.jpg")) != QPoint(-1, -1) &&
           wintest::gridCell(QStringLiteral("Sky.jpg")) != QPoint(-1, -1);
  }));
  EXPECT_TRUE(wintest::waitUntil([] { return crumbShows(QStringLiteral("Trip")); }, 10000));
  shot(QStringLiteral("grid"));
  EXPECT_EQ(0, mFolderQuestions);
  EXPECT_TRUE(quit());
}

// "--plugin=" names the module: a module that edits photos opens the photo named with it.
TEST_F(LaunchArguments, APhotoNamedWithTheDevelopModuleOpensInDevelop) {
  const QString folder = makeFolder();
  countFolderQuestions();
  const QString develop = ZRQtStringUtils::createQStringFromCFStringRef(kZRHBXPluginIDDevelop);
  ASSERT_TRUE(launch({QStringLiteral("--plugin=") + develop, folder + QStringLiteral("/Meadow.jpg")}));
  wintest::closeWelcomePage();
  QAbstractButton* button = nullptr;
  EXPECT_TRUE(wintest::waitUntil([&] {
    button = wintest::button(QStringLiteral("DEVELOP"));
    return button != nullptr && button->isChecked();
  })) << "the Develop button is not the checked one";
  // The photo is the open document: its tab names it. (What the editing view draws is the
  // editing module's own matter.)
  EXPECT_TRUE(wintest::waitUntil([] {
    for (QWidget* widget : wintest::allWidgets())
      if (auto* tabs = qobject_cast<QTabBar*>(widget))
        for (int i = 0; i < tabs->count(); ++i)
          if (tabs->tabText(i) == QStringLiteral("Meadow.jpg")) return true;
    return false;
  })) << "no document tab names the photo";
  shot(QStringLiteral("develop"));
  EXPECT_EQ(0, mFolderQuestions);
  EXPECT_TRUE(quit());
}

TEST_F(LaunchArguments, APhotoNamedByASecondStartOpensInTheRunningWindow) {
  const QString photo = wintest::homePath(QStringLiteral("Pictures/Trip/Meadow.jpg"));
  if (phase() == 2) {
    // The second start: it hands the photo over and ends with 0, without a window.
    int exitCode = -1;
    EXPECT_TRUE(wintest::secondStart({photo}, exitCode));
    EXPECT_EQ(0, exitCode);
    return;
  }
  const QString folder = makeFolder();
  // A first start without anything named may ask where to look: the Pictures folder.
  wintest::chooseFolder(wintest::homePath(QStringLiteral("Pictures")));
  ASSERT_TRUE(launch());
  wintest::closeWelcomePage();
  shot(QStringLiteral("first-start"));
  std::unique_ptr<QProcess> second = wintest::startPhase(2);
  ASSERT_NE(nullptr, second);
  EXPECT_EQ(0, wintest::finished(*second));
  EXPECT_TRUE(photoViewShows(QStringLiteral("Meadow.jpg")));
  shot(QStringLiteral("after-second-start"));
  EXPECT_TRUE(quit());
}

TEST_F(LaunchArguments, APhotoHandedToTheRunningWindowIsTheOneItsInfoAndMetadataPanesShow) {
  const QString folder = wintest::homePath(QStringLiteral("Pictures/Trip"));
  const QString photo = folder + QStringLiteral("/Meadow.jpg");
  if (phase() >= 2) {
    // The second start hands Meadow over, the third Sky.
    int exitCode = -1;
    EXPECT_TRUE(wintest::secondStart({phase() == 2 ? photo : folder + QStringLiteral("/Sky.jpg")}, exitCode));
    EXPECT_EQ(0, exitCode);
    return;
  }
  makeFolder();
  ASSERT_EQ(0, zrtest::RunProgram({"/usr/bin/exiv2", "-q", "-M", "set Xmp.dc.subject meadow", photo.toStdString()}));
  ASSERT_EQ(0, zrtest::RunProgram({"/usr/bin/exiv2", "-q", "-M", "set Xmp.dc.subject sky",
                                   (folder + QStringLiteral("/Sky.jpg")).toStdString()}));
  wintest::answerFirstBrowseQuestion(folder);
  ASSERT_TRUE(launch({folder}));
  wintest::closeWelcomePage();
  const auto info = [](MavrelInfoNavigator::Field field) {
    auto* pane = wintest::find<MavrelInfoNavigator>([](MavrelInfoNavigator* n) { return n->isVisible(); });
    return pane != nullptr && pane->valueLabel(field) != nullptr ? pane->valueLabel(field)->text() : QString();
  };
  // Sky is the photo the user looks at.
  ASSERT_TRUE(wintest::waitUntil([&] { return wintest::gridShows(folder, 2); }));
  ASSERT_TRUE(wintest::selectInGrid({QStringLiteral("Sky.jpg")}));
  ASSERT_TRUE(wintest::waitUntil([&] { return info(MavrelInfoNavigator::kFileName) == QStringLiteral("Sky.jpg"); }))
      << info(MavrelInfoNavigator::kFileName).toStdString();
  ASSERT_TRUE(wintest::waitUntil([] { return wintest::fieldText(QStringLiteral("mKeywordsText")) == QStringLiteral("sky"); }))
      << wintest::fieldText(QStringLiteral("mKeywordsText")).toStdString();

  // A photo handed over by the start of `phase`: it shows, and the panes speak of it
  // without a click.
  const auto handOver = [&](int phase, const QString& name, const QString& pixels, const QString& keyword) {
    SCOPED_TRACE(name.toStdString());
    std::unique_ptr<QProcess> start = wintest::startPhase(phase);
    ASSERT_NE(nullptr, start);
    EXPECT_EQ(0, wintest::finished(*start));
    EXPECT_TRUE(photoViewShows(name));
    EXPECT_TRUE(wintest::waitUntil([&] { return info(MavrelInfoNavigator::kFileName) == name; }, 10000))
        << info(MavrelInfoNavigator::kFileName).toStdString();
    EXPECT_TRUE(info(MavrelInfoNavigator::kDimensions).startsWith(pixels)) << info(MavrelInfoNavigator::kDimensions).toStdString();
    EXPECT_TRUE(wintest::waitUntil([&] { return wintest::fieldText(QStringLiteral("mKeywordsText")) == keyword; }, 10000))
        << wintest::fieldText(QStringLiteral("mKeywordsText")).toStdString();
  };
  handOver(2, QStringLiteral("Meadow.jpg"), QStringLiteral("1200x800"), QStringLiteral("meadow"));
  shot(QStringLiteral("after-handover"));
  // Sky, while the Photo view shows Meadow.
  handOver(3, QStringLiteral("Sky.jpg"), QStringLiteral("900x600"), QStringLiteral("sky"));
  shot(QStringLiteral("after-second-handover"));
  EXPECT_TRUE(quit());
}

TEST_F(LaunchArguments, APresetNamedAtLaunchIsImportedIntoTheCategoryTheUserChooses) {
  // A preset file as the program writes them: a property list with the preset's record.
  const QString preset = wintest::homePath(QStringLiteral("Warm Start.zrp"));
  {
    QFile file(preset);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n"
        "  <key>Version</key><integer>1</integer>\n"
        "  <key>Preset</key>\n  <dict>\n"
        "    <key>uuid</key><string>launch-preset-1</string>\n"
        "    <key>name</key><string>Warm Start</string>\n"
        "    <key>usage</key><integer>2</integer>\n"
        "    <key>visibleToUser</key><true/>\n"
        "    <key>data</key><data>c2V0dGluZ3M=</data>\n"
        "  </dict>\n</dict>\n</plist>\n");
  }
  // The import asks for the category: a new one, "Launch", typed and added, then OK; then
  // it tells what it imported.
  wintest::whenModal([](QWidget* modal) {
    auto* dialog = qobject_cast<MavrelCategorySelectDialog*>(modal);
    if (dialog == nullptr) return false;
    wintest::typeInto(dialog->newCategoryEdit(), QStringLiteral("Launch"), false);
    wintest::click(dialog->addButton());
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    if (buttons == nullptr || buttons->button(QDialogButtonBox::Ok) == nullptr) return false;
    wintest::click(buttons->button(QDialogButtonBox::Ok));
    return true;
  });
  wintest::answerMessage(QStringLiteral("OK"));
  const QString pictures = wintest::homePath(QStringLiteral("Pictures"));
  ASSERT_TRUE(QDir().mkpath(pictures));
  wintest::chooseFolder(pictures);
  ASSERT_TRUE(launch({preset}));
  wintest::closeWelcomePage();
  shot(QStringLiteral("imported"));
  EXPECT_TRUE(wintest::messagesShown().join(QLatin1Char('\n')).contains(QStringLiteral("Imported 1 presets.")))
      << wintest::messagesShown().join(QStringLiteral(" | ")).toStdString();
  ZRNDService* service = ZRNDService::sharedInstance();
  ASSERT_NE(nullptr, service);
  EXPECT_EQ(QStringList{QStringLiteral("Warm Start")},
            service->presetNamesInCategory({QStringLiteral("User")}, QStringLiteral("Launch")));
  EXPECT_TRUE(quit());
}

// Where the installer puts a standard border without a category for the layers product.
QString borderDestination(const QString& name) {
  CFStringRef file = ZRQtStringUtils::createCFStringRefFromQString(name);
  CFURLRef url = nullptr;
  __ZRProduct* layers = ZRProductGetProduct(CFSTR("Corvane Layers"));
  if (layers != nullptr) ZRProductGetSupportFileUrlCopy(layers, true, 6, nullptr, file, false, url);
  const QString path = url ? ZRQtStringUtils::createQStringFromFileSystemRepresentation(url) : QString();
  if (url) CFRelease(url);
  CFRelease(file);
  return path;
}

// Two preset packages named at launch, each asked about and answered Yes: one of 2,000
// files of 1 MiB and one whose directory says 2 GiB (four megabytes packed) is refused
// before anything of it is written, and its report says why; a package of one border
// installs it.
TEST_F(LaunchArguments, APresetPackageTooLargeToInstallIsRefusedWholeAndSaysWhy) {
  std::vector<pkgtest::Entry> large{pkgtest::folder("pkg/"), pkgtest::folder("pkg/Borders/"), pkgtest::folder("pkg/Borders/Large/")};
  for (int i = 0; i < 2000; ++i)
    large.push_back(pkgtest::Entry{QByteArray("pkg/Borders/Large/zero-") + QByteArray::number(i) + ".png",
                                   QByteArray(1 << 20, '\0'), uint32_t(S_IFREG | 0644) << 16});
  large.push_back(pkgtest::file("pkg/Borders/Large/huge.png", "tiny"));
  const QString hostile = wintest::homePath(QStringLiteral("Huge.zrpreset"));
  ASSERT_TRUE(pkgtest::writeZip(hostile, large));
  ASSERT_TRUE(pkgtest::setDeclaredSize(hostile, "pkg/Borders/Large/huge.png", 0x80000000u));
  const QString normal = wintest::homePath(QStringLiteral("Frames.zrpreset"));
  ASSERT_TRUE(pkgtest::writeZip(normal, {pkgtest::folder("pkg/"), pkgtest::folder("pkg/Borders/"),
                                         pkgtest::folder("pkg/Borders/Large/"),
                                         pkgtest::file("pkg/Borders/Large/frame.png", "a frame")}));
  for (int question = 0; question < 2; ++question) wintest::answerMessage(QStringLiteral("Yes"));
  for (int report = 0; report < 2; ++report) {
    wintest::whenModal([this, report](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      QAbstractButton* close = box != nullptr ? wintest::button(QStringLiteral("Close"), box) : nullptr;
      if (close == nullptr) return false;
      shot(QStringLiteral("report-%1").arg(report + 1));
      wintest::click(close);
      return true;
    });
  }
  const QString pictures = wintest::homePath(QStringLiteral("Pictures"));
  ASSERT_TRUE(QDir().mkpath(pictures));
  wintest::chooseFolder(pictures);
  ASSERT_TRUE(launch({hostile, normal}));
  ASSERT_TRUE(wintest::waitUntil([] { return wintest::messagesShown().size() >= 4; }, 60000))
      << wintest::messagesShown().join(QStringLiteral(" | ")).toStdString();
  wintest::closeWelcomePage();
  const QString shown = wintest::messagesShown().join(QStringLiteral(" | "));
  EXPECT_TRUE(shown.contains(QStringLiteral("The preset package \"Huge\" has installed 0 new files.\n\nIts files would take "
                                            "4.0 GiB, more than the 1.0 GiB a preset package may install.")))
      << shown.toStdString();
  EXPECT_TRUE(shown.contains(QStringLiteral("The preset package \"Frames\" has installed 1 new file.\n\nThere were no errors.")))
      << shown.toStdString();
  // Not one of the refused package's files is there; the other package's is.
  const QString folder = QFileInfo(borderDestination(QStringLiteral("frame.png"))).absolutePath();
  ASSERT_FALSE(folder.isEmpty());
  EXPECT_EQ(QStringList{QStringLiteral("frame.png")}, QDir(folder).entryList(QDir::Files | QDir::Hidden));
  QFile frame(QDir(folder).filePath(QStringLiteral("frame.png")));
  ASSERT_TRUE(frame.open(QIODevice::ReadOnly));
  EXPECT_EQ(QByteArray("a frame"), frame.readAll());
  EXPECT_TRUE(quit());
}

// A legacy effects preset named at launch is converted by the legacy module's converter,
// which the running program puts in place with its settings service.
TEST_F(LaunchArguments, ALegacyEffectsPresetNamedAtLaunchIsConvertedIntoTheChosenCategory) {
  const QString preset = wintest::homePath(QStringLiteral("Old Sun.ZREffects"));
  {
    QFile file(preset);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>layerList</key><array><dict>"
        "<key>filterType</key><string>filterSunshine</string></dict></array></dict></plist>");
  }
  wintest::whenModal([](QWidget* modal) {
    auto* dialog = qobject_cast<MavrelCategorySelectDialog*>(modal);
    if (dialog == nullptr) return false;
    wintest::typeInto(dialog->newCategoryEdit(), QStringLiteral("Old Looks"), false);
    wintest::click(dialog->addButton());
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    if (buttons == nullptr || buttons->button(QDialogButtonBox::Ok) == nullptr) return false;
    wintest::click(buttons->button(QDialogButtonBox::Ok));
    return true;
  });
  wintest::answerMessage(QStringLiteral("OK"));
  const QString pictures = wintest::homePath(QStringLiteral("Pictures"));
  ASSERT_TRUE(QDir().mkpath(pictures));
  wintest::chooseFolder(pictures);
  ASSERT_TRUE(launch({preset}));
  wintest::closeWelcomePage();
  EXPECT_TRUE(wintest::messagesShown().join(QLatin1Char('\n')).contains(QStringLiteral("Imported 1 presets.")))
      << wintest::messagesShown().join(QStringLiteral(" | ")).toStdString();
  ZRNDService* service = ZRNDService::sharedInstance();
  ASSERT_NE(nullptr, service);
  EXPECT_EQ(QStringList{QStringLiteral("Old Sun")},
            service->presetNamesInCategory({QStringLiteral("User")}, QStringLiteral("Old Looks")));
  EXPECT_TRUE(quit());
}

}  // namespace
