// The filter tester on a camera raw photo, as a developer reaches it: with "ShowDebug" set
// to 1 in the settings file (edited while the program is not running, as the README says),
// the Tester module's File > Open takes a DNG, and its chain starts with the raw decode
// stage ("Raw Develop"), which develops the photo's raw data.
#include "LumexTestDng.h"
#include "PhotoViewSupport.h"
#include "WindowTest.h"

#include "KLMainWindow.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>

namespace {

using wintest::WindowTest;

class FilterTesterRaw : public WindowTest {
 protected:
  // The module button whose text is `name`, whatever its letter case.
  static QAbstractButton* moduleButton(const QString& name) {
    for (QWidget* widget : wintest::allWidgets()) {
      auto* button = qobject_cast<QAbstractButton*>(widget);
      if (button != nullptr && button->text().compare(name, Qt::CaseInsensitive) == 0) return button;
    }
    return nullptr;
  }
  // The titles of the filter panes that show.
  static QStringList paneTitles() {
    QStringList titles;
    for (QWidget* widget : wintest::allWidgets())
      if (widget->inherits("FTPane")) titles.append(widget->windowTitle());
    return titles;
  }
};

TEST_F(FilterTesterRaw, ARawPhotoOpenedInTheTesterStartsItsChainWithTheRawDecodeStage) {
  const QString folder = wintest::homePath(QStringLiteral("Pictures/Raw"));
  const QString dng = folder + QStringLiteral("/Phone.dng");
  const QString settings = wintest::homePath(QStringLiteral("config/Mavrel/CorvaneLumex2017.plist"));
  if (phase() == 2) {
    ASSERT_TRUE(launch({folder}));
    wintest::closeWelcomePage();
    QAbstractButton* tester = moduleButton(QStringLiteral("Tester"));
    ASSERT_NE(nullptr, tester) << "no Tester module with ShowDebug on";
    wintest::click(tester);
    // The tester's menus are in the bar once its switch has run.
    ASSERT_TRUE(wintest::waitUntil([this] {
      for (QAction* title : window()->menuBar()->actions())
        if (title->isVisible() && title->menu() != nullptr && title->text() == QStringLiteral("File"))
          for (QAction* entry : title->menu()->actions())
            if (entry->text() == QStringLiteral("Open...")) return true;
      return false;
    })) << "the Tester module's File menu did not come";
    wintest::chooseFolder(dng);
    ASSERT_TRUE(wintest::menu({QStringLiteral("File"), QStringLiteral("Open")}));
    EXPECT_TRUE(wintest::waitUntil([] { return paneTitles().contains(QStringLiteral("Raw Develop")); }))
        << "panes: " << paneTitles().join(QStringLiteral(", ")).toStdString();
    shot(QStringLiteral("tester"));
    EXPECT_EQ(QStringLiteral("Raw Develop"), paneTitles().value(0)) << "the raw stage is not first";
    EXPECT_TRUE(quit());
    return;
  }
  // A DNG of a camera the program ships the camera data of.
  ASSERT_TRUE(QDir().mkpath(folder));
  lumextest::DngCamera camera;
  camera.make = "Apple";
  camera.model = "iPhone X";
  camera.neutralPatchLevel = 4000;
  ASSERT_TRUE(lumextest::WriteCFADng(dng.toStdString(), camera));
  // A first start writes the settings file; the developer switch is then turned on in it.
  ASSERT_TRUE(launch({folder}));
  ASSERT_TRUE(quit());
  QFile file(settings);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QByteArray text = file.readAll();
  file.close();
  const QByteArray off = "<key>ShowDebug</key>\n\t<integer>0</integer>";
  ASSERT_TRUE(text.contains(off)) << "the settings file holds no ShowDebug 0";
  text.replace(off, "<key>ShowDebug</key>\n\t<integer>1</integer>");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(text.size(), file.write(text));
  file.close();
  EXPECT_TRUE(runNextPhase());
}

}  // namespace
