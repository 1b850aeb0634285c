// File > Save As gives the document the file it was saved to: its tab and the Info pane
// name that file (and its type) from then on, not the one it was opened from.
#include "LayersScenes.h"
#include "LayersWindowTest.h"

#include "KLMainWindow.h"

#include <ZRWidgets/MavrelInfoNavigator.h>

#include <QTabBar>

namespace {

using namespace wintest;

// Polls visible widgets to check the names shown after a save: the fixture reads the Info pane and
// the tab bars afresh on each call, and the test waits on those readings after opening one PSD and
// after each of two saves of that same document.
class LayersSaveAsInfo : public LayersWindowTest {
 protected:
  // With no visible pane this yields a text that equals none of the expected names, so a wait
  // keeps polling and the failure message shows the cause.
  static QString info(MavrelInfoNavigator::Field field) {
    auto* pane = find<MavrelInfoNavigator>([](MavrelInfoNavigator* p) { return p->isVisible(); });
    return pane != nullptr ? pane->value(field) : QStringLiteral("no info pane");
  }
  QStringList tabs() const {
    QStringList texts;
    for (QTabBar* bar : window()->findChildren<QTabBar*>())
      if (bar->isVisible())
        for (int i = 0; i < bar->count(); ++i) texts << bar->tabText(i);
    return texts;
  }
};

TEST_F(LayersSaveAsInfo, TheInfoPaneNamesTheFileSavedAs) {
  ASSERT_TRUE(startInLayers());
  const QString psd = homePath(QStringLiteral("Scene.psd"));
  ASSERT_TRUE(writeScriptedPsd(psd, layerscenes::kWidth, layerscenes::kHeight, layerscenes::blockAndDisc()));
  ASSERT_NE(nullptr, openWithFileMenu(psd));
  ASSERT_TRUE(waitUntil([] { return info(MavrelInfoNavigator::kFileName) == QLatin1String("Scene.psd"); }, 5000))
      << info(MavrelInfoNavigator::kFileName).toStdString();

  // Order matters: the second save starts from a document already named out.tif, so the type has
  // to go from TIF to PSD.
  const struct {
    const char* file;
    const char* type;
  } saves[] = {{"out.tif", "TIF"}, {"again.psd", "PSD"}};
  for (const auto& save : saves) {
    SCOPED_TRACE(save.file);
    const QString name = QString::fromLatin1(save.file);
    ASSERT_TRUE(saveAs(homePath(name)));
    EXPECT_TRUE(waitUntil([&] { return tabs().contains(name); }, 5000)) << tabs().join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(waitUntil([&] { return info(MavrelInfoNavigator::kFileName) == name; }, 5000))
        << "the Info pane names " << info(MavrelInfoNavigator::kFileName).toStdString();
    // Read once, without polling, after the wait for the name.
    EXPECT_EQ(save.type, info(MavrelInfoNavigator::kFileType).toStdString());
    shot(name);
  }
  EXPECT_TRUE(messagesShown().isEmpty()) << messagesShown().join(QStringLiteral(" | ")).toStdString();
}

}  // namespace
