// The preferences dialog as a user works it: values chosen there are what the program
// starts with next time, and what the dialog shows when it opens again.
#include "DevelopSupport.h"
#include "WindowTest.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest/QTest>

namespace {

using wintest::WindowTest;

class PreferencesWindow : public WindowTest {
 protected:
  // Brings the tab of the preferences dialog that holds `child` to the front, by its tab.
  static void showTabOf(QWidget* dialog, QWidget* child) {
    auto* tabs = dialog->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    for (int i = 0; tabs != nullptr && i < tabs->count(); ++i)
      if (tabs->widget(i)->isAncestorOf(child)) wintest::click(tabs->tabBar(), tabs->tabBar()->tabRect(i).center());
    wintest::settle(200);
  }
  static QAbstractButton* dialogButton(QWidget* dialog, QDialogButtonBox::StandardButton which) {
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    return buttons != nullptr ? buttons->button(which) : nullptr;
  }
};

TEST_F(PreferencesWindow, StartInLayersAndTheFilesResolutionComeBackAfterARestart) {
  // A start with nothing catalogued may ask where to look.
  wintest::chooseFolder(wintest::homePath(QString()));
  if (phase() == 2) {
    ASSERT_TRUE(launch());
    devtest::closeWelcome();
    // The program starts in the module chosen.
    EXPECT_TRUE(wintest::waitUntil([] {
      MavrelModuleButton* layers = devtest::moduleButton(QStringLiteral("Layers"));
      return layers != nullptr && layers->isChecked();
    }, 20000));
    shot(QStringLiteral("started"));
    bool shownLayers = false, shownBrowse = true;
    QString shownResolution;
    wintest::whenModal([&](QWidget* modal) {
      auto* layers = modal->findChild<QRadioButton*>(QStringLiteral("mRadioKestinLayers"));
      auto* browse = modal->findChild<QRadioButton*>(QStringLiteral("mRadioBrowse"));
      auto* resolution = modal->findChild<QLineEdit*>(QStringLiteral("resolutionFilesLineEdit"));
      if (layers == nullptr || browse == nullptr || resolution == nullptr) return false;
      shownLayers = layers->isChecked();
      shownBrowse = browse->isChecked();
      showTabOf(modal, resolution);
      shownResolution = resolution->text();
      shot(QStringLiteral("files-tab-again"));
      QAbstractButton* cancel = dialogButton(modal, QDialogButtonBox::Cancel);
      if (cancel == nullptr) return false;
      wintest::click(cancel);
      return true;
    });
    ASSERT_TRUE(wintest::menu({QStringLiteral("Edit"), QStringLiteral("Preferences")}));
    wintest::settle(500);
    EXPECT_TRUE(shownLayers);
    EXPECT_FALSE(shownBrowse);
    EXPECT_EQ(QStringLiteral("300"), shownResolution);
    EXPECT_TRUE(quit());
    return;
  }
  ASSERT_TRUE(launch());
  devtest::closeWelcome();
  bool answered = false;
  wintest::whenModal([&](QWidget* modal) {
    auto* layers = modal->findChild<QRadioButton*>(QStringLiteral("mRadioKestinLayers"));
    auto* resolution = modal->findChild<QLineEdit*>(QStringLiteral("resolutionFilesLineEdit"));
    if (layers == nullptr || resolution == nullptr) return false;
    showTabOf(modal, layers);
    wintest::click(layers, QPoint(8, layers->height() / 2));
    showTabOf(modal, resolution);
    wintest::typeInto(resolution, QStringLiteral("300"), false);
    shot(QStringLiteral("files-tab"));
    QAbstractButton* ok = dialogButton(modal, QDialogButtonBox::Ok);
    if (ok == nullptr) return false;
    wintest::click(ok);
    answered = true;
    return true;
  });
  ASSERT_TRUE(wintest::menu({QStringLiteral("Edit"), QStringLiteral("Preferences")}));
  ASSERT_TRUE(wintest::waitUntil([&] { return answered; }, 20000));
  wintest::settle(500);
  ASSERT_TRUE(quit());
  EXPECT_TRUE(runNextPhase());
}

// The product has no update check: the General tab offers no box that would switch one on,
// as Help offers no entry that would run one (the Help menu's own test).
TEST_F(PreferencesWindow, NoUpdateCheckBoxIsOffered) {
  wintest::chooseFolder(wintest::homePath(QString()));
  ASSERT_TRUE(launch());
  devtest::closeWelcome();
  bool looked = false;
  QStringList boxes;
  wintest::whenModal([&](QWidget* modal) {
    auto* tabs = modal->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    if (tabs == nullptr) return false;
    wintest::click(tabs->tabBar(), tabs->tabBar()->tabRect(0).center());
    wintest::settle(200);
    for (QAbstractButton* box : modal->findChildren<QCheckBox*>())
      if (box->isVisible()) boxes << box->text();
    shot(QStringLiteral("general-tab"));
    looked = !boxes.isEmpty();
    QAbstractButton* cancel = dialogButton(modal, QDialogButtonBox::Cancel);
    if (cancel == nullptr) return false;
    wintest::click(cancel);
    return true;
  });
  ASSERT_TRUE(wintest::menu({QStringLiteral("Edit"), QStringLiteral("Preferences")}));
  ASSERT_TRUE(wintest::waitUntil([&] { return looked; }, 20000)) << "no check box of the General tab was seen";
  EXPECT_FALSE(boxes.contains(QStringLiteral("Check for Update on Launch"))) << boxes.join(", ").toStdString();
  EXPECT_TRUE(quit());
}

}  // namespace
