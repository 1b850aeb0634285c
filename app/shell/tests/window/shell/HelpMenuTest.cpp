// The Help menu as a user reads it: one product name in one program, whichever module's
// menu is in the bar ("Corvane Lumex", not a module's own product or an earlier
// generation's), About says what runs, and no entry is offered that would do nothing (this
// product has no update check: the system's packages update it).
#include "PhotoViewSupport.h"
#include "RunProgram.h"
#include "WindowTest.h"

#include <ZRCore/CBaseProductConstants.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QtTest/QTest>

namespace {

using wintest::WindowTest;

class HelpMenu : public WindowTest {
 protected:
  QString makePhoto() {
    const QString folder = wintest::homePath(QStringLiteral("Pictures/Trip"));
    EXPECT_TRUE(QDir().mkpath(folder));
    const QString photo = folder + QStringLiteral("/Meadow.jpg");
    EXPECT_EQ(0, zrtest::RunProgram({"/usr/bin/convert", "-size", "600x400", "gradient:green-yellow", photo.toStdString()}));
    return photo;
  }
  // The Help menu's entries, as the open menu lists them (texts without "&").
  QStringList helpEntries() {
    QStringList entries;
    if (!wintest::menu({QStringLiteral("Help")})) return entries;
    QMenu* help = wintest::openMenu();
    if (help == nullptr) return entries;
    for (QAction* action : help->actions())
      if (!action->isSeparator() && action->isVisible()) entries.append(action->text().remove(QLatin1Char('&')));
    shot(QStringLiteral("help-menu"));
    QTest::keyClick(help, Qt::Key_Escape);
    wintest::waitUntil([help] { return !help->isVisible(); }, 5000);
    return entries;
  }
  // What every module's Help menu holds in this product.
  static void expectOneProduct(const QStringList& entries) {
    const QString all = entries.join(QStringLiteral(" | "));
    for (const QString& wanted : {QStringLiteral("Corvane Lumex Online Help..."), QStringLiteral("About Corvane Lumex")})
      EXPECT_TRUE(entries.contains(wanted)) << wanted.toStdString() << " not in " << all.toStdString();
    for (const QString& other : {QStringLiteral("Browse 2017"), QStringLiteral("Corvane Photo"),
                                 QStringLiteral("Corvane Develop"), QStringLiteral("Corvane Effects"),
                                 QStringLiteral("Check for Updates")})
      EXPECT_FALSE(all.contains(other)) << all.toStdString();
  }
};

TEST_F(HelpMenu, BrowsesHelpNamesTheProductAndAboutSaysWhatRuns) {
  const QString photo = makePhoto();
  ASSERT_TRUE(launch({QFileInfo(photo).absolutePath()}));
  // The page a first start shows welcomes the user to the product.
  bool welcomed = false;
  wintest::waitUntil([&] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (qobject_cast<ZRWelcomeWindow*>(top) != nullptr && top->isVisible())
        welcomed = top->windowTitle() == QStringLiteral("Welcome to Corvane Lumex");
    return welcomed;
  }, 10000);
  EXPECT_TRUE(welcomed) << "no welcome page named the product";
  wintest::closeWelcomePage();
  const QStringList entries = helpEntries();
  expectOneProduct(entries);
  EXPECT_TRUE(entries.contains(QStringLiteral("Welcome to Corvane Lumex"))) << entries.join(QStringLiteral(" | ")).toStdString();

  wintest::answerMessage(QStringLiteral("OK"));
  ASSERT_TRUE(wintest::menu({QStringLiteral("Help"), QStringLiteral("About Corvane Lumex")}));
  EXPECT_TRUE(wintest::waitUntil([] { return !wintest::messagesShown().isEmpty(); }, 10000));
  const QString about = wintest::messagesShown().value(0);
  EXPECT_TRUE(about.startsWith(QStringLiteral("About Corvane Lumex\nCorvane Lumex 2017 (corvane-lumex, build ")))
      << about.toStdString();
  shot(QStringLiteral("after-about"));
  EXPECT_TRUE(quit());
}

TEST_F(HelpMenu, DevelopsHelpNamesTheSameProduct) {
  const QString photo = makePhoto();
  const QString develop = ZRQtStringUtils::createQStringFromCFStringRef(kZRHBXPluginIDDevelop);
  ASSERT_TRUE(launch({QStringLiteral("--plugin=") + develop, photo}));
  wintest::closeWelcomePage();
  ASSERT_TRUE(wintest::waitUntil([] {
    QAbstractButton* button = wintest::button(QStringLiteral("DEVELOP"));
    return button != nullptr && button->isChecked();
  }));
  const QStringList entries = helpEntries();
  expectOneProduct(entries);
  EXPECT_TRUE(entries.contains(QStringLiteral("Welcome to Corvane Lumex"))) << entries.join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(quit());
}

}  // namespace
