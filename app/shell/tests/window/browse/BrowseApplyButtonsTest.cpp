// The main window's Done and Cancel buttons as a user meets them: absent under the browse
// grid, where there is no photo to save or close, and there in the editing module, which
// they finish; gone again back in the browser.
#include "DevelopSupport.h"
#include "WindowTest.h"

#include "KLMainWindow.h"

#include <QPushButton>

namespace {

using wintest::WindowTest;

// The labels of the main window's push buttons a user can see, along its bottom row and
// anywhere else.
QStringList shownButtonTexts(QWidget* window) {
  QStringList texts;
  for (QWidget* widget : wintest::allWidgets()) {
    auto* button = qobject_cast<QPushButton*>(widget);
    if (button != nullptr && button->window() == window && button->isVisible()) texts.append(button->text().remove('&'));
  }
  return texts;
}

class BrowseApplyButtons : public WindowTest {};

TEST_F(BrowseApplyButtons, DoneAndCloseShowOnlyInTheModuleThatEditsThePhoto) {
  ASSERT_TRUE(devtest::prepareTrip());
  ASSERT_TRUE(launch(devtest::tripArguments()));
  devtest::closeWelcome();
  ASSERT_TRUE(devtest::waitForCell(QStringLiteral("IMG_2.jpg")));
  QWidget* main = window();
  ASSERT_NE(main, nullptr);

  QStringList texts = shownButtonTexts(main);
  EXPECT_TRUE(texts.contains(QStringLiteral("Reset All")) && texts.contains(QStringLiteral("Sync")))
      << "the browse module keeps its own buttons: " << texts.join(", ").toStdString();
  for (const char* apply : {"Done", "Close", "Cancel"})
    EXPECT_FALSE(texts.contains(QString::fromLatin1(apply))) << apply << " shows under the grid";
  shot(QStringLiteral("browse"));

  ASSERT_TRUE(devtest::clickCell(QStringLiteral("IMG_2.jpg")));
  MavrelModuleButton* develop = devtest::moduleButton(QStringLiteral("Develop"));
  ASSERT_NE(develop, nullptr);
  wintest::click(develop);
  ASSERT_TRUE(wintest::waitUntil([&] {
    texts = shownButtonTexts(main);
    return texts.contains(QStringLiteral("Done")) && texts.contains(QStringLiteral("Cancel"));
  })) << texts.join(", ").toStdString();
  shot(QStringLiteral("develop"));

  MavrelModuleButton* browse = devtest::moduleButton(QStringLiteral("Browse"));
  ASSERT_NE(browse, nullptr);
  wintest::click(browse);
  ASSERT_TRUE(wintest::waitUntil([&] {
    texts = shownButtonTexts(main);
    return !texts.contains(QStringLiteral("Done")) && !texts.contains(QStringLiteral("Close")) &&
           !texts.contains(QStringLiteral("Cancel")) && devtest::findCell(QStringLiteral("IMG_2.jpg"));
  })) << texts.join(", ").toStdString();
  shot(QStringLiteral("browse-again"));
}

}  // namespace
