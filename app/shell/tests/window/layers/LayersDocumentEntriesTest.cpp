// Layers' entries that act on the document: the window's Save and Close buttons are offered
// only while a document is open; Mask > Create Luminosity Mask works on a PSD just opened,
// whose target layer shows highlighted before any row is clicked.
#include "DevelopSupport.h"
#include "LayersWindowTest.h"

#include "KLDoc.h"

#include <QPushButton>

namespace {

using namespace wintest;

class LayersDocumentEntries : public LayersWindowTest {
 protected:
  // "Subject": a dark disc on a light ground, over "Backdrop": flat grey.
  KLDoc* openScene() {
    const QString psd = homePath(QStringLiteral("Scene.psd"));
    const auto subject = [](int x, int y) {
      const bool disc = (x - 100) * (x - 100) + (y - 75) * (y - 75) < 40 * 40;
      return disc ? Rgba{0.1f, 0.1f, 0.1f, 1} : Rgba{0.9f, 0.9f, 0.85f, 1};
    };
    if (!writeLayeredPsd(psd, 200, 150,
                         {{QStringLiteral("Subject"), subject},
                          {QStringLiteral("Backdrop"), [](int, int) { return Rgba{0.5f, 0.5f, 0.5f, 1}; }}}))
      return nullptr;
    return openWithFileMenu(psd);
  }
  static QPushButton* applyButton(const char* name) {
    return qobject_cast<QPushButton*>(named(QString::fromLatin1(name)));
  }
};

TEST_F(LayersDocumentEntries, SaveAndCloseAreOfferedOnlyWhileADocumentIsOpen) {
  ASSERT_TRUE(startInLayers());
  QPushButton* save = applyButton("SaveButton");
  QPushButton* close = applyButton("CloseButton");
  ASSERT_NE(nullptr, save);
  ASSERT_NE(nullptr, close);
  shot(QStringLiteral("no-document"));
  EXPECT_FALSE(save->isEnabled());
  EXPECT_FALSE(close->isEnabled());
  ASSERT_NE(nullptr, openScene());
  EXPECT_TRUE(waitUntil([&] { return save->isEnabled() && close->isEnabled(); }, 5000));
  shot(QStringLiteral("document"));
  click(close);
  EXPECT_TRUE(waitUntil([&] { return doc() == nullptr && !save->isEnabled() && !close->isEnabled(); }, 10000));
  shot(QStringLiteral("closed"));
}

// The Trip's layered PSD sent from Browse with File > Edit in Corvane Layers, as a user
// opens one.
TEST_F(LayersDocumentEntries, CreateLuminosityMaskWorksOnAPsdJustOpened) {
  ASSERT_TRUE(devtest::prepareTrip());
  ASSERT_TRUE(launch(devtest::tripArguments()));
  ASSERT_TRUE(devtest::waitForCell(QStringLiteral("Layers.psd")));
  devtest::closeWelcome();
  ASSERT_TRUE(devtest::clickCell(QStringLiteral("Layers.psd")));
  ASSERT_TRUE(menu({QStringLiteral("File"), QStringLiteral("Edit in Corvane Layers")}));
  ASSERT_TRUE(waitUntil([this] { return doc() != nullptr && doc()->GetTargetLayer() != nullptr && canvas() != nullptr; },
                        30000));
  settle(500);
  KLDoc* opened = doc();
  const int index = opened->indexOfLayer(opened->GetTargetLayer());
  ASSERT_GE(index, 0);
  ASSERT_TRUE(brushMask(index).empty()) << "the layer has a mask already";
  shot(QStringLiteral("opened"));
  // No row is clicked: the command takes the target layer, shown highlighted.
  ASSERT_TRUE(menu({QStringLiteral("Mask"), QStringLiteral("Create Luminosity Mask")}));
  EXPECT_TRUE(waitUntil([&] { return !brushMask(index).empty(); }, 10000)) << "no mask was made";
  shot(QStringLiteral("luminosity-mask"));
}

}  // namespace
