// A user without a Pictures or a Desktop folder: Browse's File > Browse Home shows the home
// folder; Browse Desktop and the tool well's "Open your pictures folder" and "Open the
// desktop" say which folder is missing and show the home folder instead; Layers' folders
// tab stands on the home folder, and Edit > Add Subfolder makes a folder there.
#include "BrowseGridSupport.h"
#include "LayersWindowTest.h"
#include "ModulePlacesSupport.h"

#include <QDir>

namespace {

QString home() { return QDir::cleanPath(wintest::homePath(QString())); }

bool showing(const QString& folder) {
  BRController* controller = wintest::browse();
  return controller != nullptr && QDir::cleanPath(controller->currentFolder().text()) == folder;
}

class MissingStandardFolders : public wintest::WindowTest {};

TEST_F(MissingStandardFolders, BrowseShowsTheHomeFolderAndSaysWhichFolderIsMissing) {
  const QString photos = home() + QStringLiteral("/Photos");
  ASSERT_TRUE(wintest::makePhotos(photos, {wintest::PhotoSpec(QStringLiteral("A.jpg"), QStringLiteral("yellow"), {}, 80, 60)}));
  ASSERT_FALSE(QFileInfo::exists(home() + QStringLiteral("/Pictures")));
  ASSERT_FALSE(QFileInfo::exists(home() + QStringLiteral("/Desktop")));
  wintest::answerFirstBrowseQuestion(photos);
  ASSERT_TRUE(launch({photos}));
  wintest::closeWelcome();
  ASSERT_TRUE(wintest::waitUntil([&] { return showing(photos); }));

  struct Step {
    const char* name;
    std::function<bool()> act;
    const char* missing;  // the folder the message names, or none
  };
  const Step steps[] = {
      {"browse home", [] { return wintest::menu({QStringLiteral("File"), QStringLiteral("Browse Home")}); }, nullptr},
      {"browse desktop", [] { return wintest::menu({QStringLiteral("File"), QStringLiteral("Browse Desktop")}); },
       "desktop"},
      {"pictures shortcut",
       [] {
         QAbstractButton* shortcut = wintest::button(QStringLiteral("Open your pictures folder"));
         if (shortcut != nullptr) wintest::click(shortcut);
         return shortcut != nullptr;
       },
       "pictures"},
      {"desktop shortcut",
       [] {
         QAbstractButton* shortcut = wintest::button(QStringLiteral("Open the desktop"));
         if (shortcut != nullptr) wintest::click(shortcut);
         return shortcut != nullptr;
       },
       "desktop"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    // From the Photos folder each time, so that the step is what brings the home folder.
    if (!showing(photos)) {
      ASSERT_TRUE(wintest::openFromGrid(QStringLiteral("Photos")));
      ASSERT_TRUE(wintest::waitUntil([&] { return showing(photos); }));
    }
    const int before = wintest::messagesShown().size();
    if (step.missing != nullptr) wintest::answerMessage(QStringLiteral("OK"));
    ASSERT_TRUE(step.act());
    EXPECT_TRUE(wintest::waitUntil([] { return showing(home()); }, 10000))
        << "showing " << wintest::browse()->currentFolder().text().toStdString();
    shot(QString::fromLatin1(step.name).replace(QLatin1Char(' '), QLatin1Char('-')));
    const QStringList shown = wintest::messagesShown().mid(before);
    if (step.missing == nullptr) {
      EXPECT_TRUE(shown.isEmpty()) << shown.join(QStringLiteral(" | ")).toStdString();
    } else {
      ASSERT_EQ(1, shown.size());
      EXPECT_TRUE(shown.first().contains(QStringLiteral("Your %1 folder does not exist").arg(QLatin1String(step.missing))))
          << shown.first().toStdString();
    }
  }
}

class MissingPicturesInLayers : public wintest::LayersWindowTest {};

TEST_F(MissingPicturesInLayers, AddSubfolderMakesAFolderInTheHomeFolder) {
  ASSERT_FALSE(QFileInfo::exists(home() + QStringLiteral("/Pictures")));
  ASSERT_TRUE(startInLayers());
  const QStringList before = QDir(home()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  // The name the user is asked for is taken as offered.
  bool asked = false;
  wintest::whenModal([&asked](QWidget* modal) {
    if (modal->windowTitle() != QStringLiteral("Add Folder")) return false;
    asked = true;
    QTest::keyClick(modal, Qt::Key_Return);
    return true;
  });
  ASSERT_TRUE(wintest::menu({QStringLiteral("Edit"), QStringLiteral("Add Subfolder")}));
  EXPECT_TRUE(wintest::waitUntil([&] { return asked; }, 10000)) << "no folder name was asked for";
  QStringList after;
  EXPECT_TRUE(wintest::waitUntil([&] {
    after = QDir(home()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return after.contains(QStringLiteral("untitled folder"));
  }, 10000)) << "before: " << before.join(' ').toStdString() << "; after: " << after.join(' ').toStdString();
  shot(QStringLiteral("added"));
}

}  // namespace
