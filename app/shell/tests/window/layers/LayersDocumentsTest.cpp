// Documents of the Layers module in the real window: the navigator's info pane describes
// the open document; closing the document empties the Layers pane; a second PSD opens
// beside the first; a photo opened again only brings its tab forward; opened and saved
// photos are counted in the usage analytics.
#include "LayersWindowTest.h"
#include "KLAppServices.h"

#include "KLDoc.h"
#include "KLDocMgr.h"
#include "KLLayersTreeView.h"
#include "ZRTestSupport.h"

#include <ZRWidgets/MavrelInfoNavigator.h>
#include <ZRWidgets/MavrelNavigatorLoupeHeader.h>

#include <QAbstractButton>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTabWidget>

namespace {

using namespace wintest;

class LayersDocuments : public LayersWindowTest {
 protected:
  bool writeScene(const QString& path, float red) {
    return writeLayeredPsd(path, 400, 300,
                           {{QStringLiteral("Top"), [red](int, int) { return Rgba{red, 0.8f, 0.2f, 1}; }, {0, 0, 200, 300}},
                            {QStringLiteral("Bottom"), [](int, int) { return Rgba{0, 0, 0.6f, 1}; }}});
  }
};

// The usage reports ("Feature ..." lines) the process log has written.
QStringList usageLines(const zrtest::LogCapture& log) {
  QStringList found;
  for (const std::string& text : log.lines()) {
    const QString line = QString::fromStdString(text);
    const int at = line.indexOf(QLatin1String("Feature "));
    if (at >= 0) found.append(line.mid(at).trimmed());
  }
  return found;
}

// The navigator's info tab shows the open PSD: its name and type, its pixel size with its
// resolution, and the size of its file.
TEST_F(LayersDocuments, TheInfoPaneDescribesTheOpenDocument) {
  ASSERT_TRUE(startInLayers());
  const QString psd = homePath(QStringLiteral("Scene.psd"));
  ASSERT_TRUE(writeScene(psd, 1));
  ASSERT_NE(nullptr, openWithFileMenu(psd));
  QAbstractButton* info = button(QStringLiteral("INFO"));
  ASSERT_NE(nullptr, info) << "the navigator has an info tab";
  click(info);
  auto* pane = find<MavrelInfoNavigator>();
  ASSERT_NE(nullptr, pane) << "the info tab shows the info pane";
  shot(QStringLiteral("info"));
  EXPECT_TRUE(pane->value(MavrelInfoNavigator::kFileName).endsWith(QStringLiteral(".psd")))
      << pane->value(MavrelInfoNavigator::kFileName).toStdString();
  EXPECT_EQ(QStringLiteral("PSD"), pane->value(MavrelInfoNavigator::kFileType));
  EXPECT_TRUE(pane->value(MavrelInfoNavigator::kDimensions).startsWith(QStringLiteral("400x300")))
      << pane->value(MavrelInfoNavigator::kDimensions).toStdString();
  // A file of some ten kilobytes reads in kilobytes (in megabytes it would read "0.0 mb").
  EXPECT_EQ(QStringLiteral("%1 KB").arg(qRound(QFileInfo(psd).size() / 1024.0)), pane->value(MavrelInfoNavigator::kFileSize));
}

// File > Close (without saving the edited copy): the Layers pane lists no layers of the
// closed document.
TEST_F(LayersDocuments, ClosingTheDocumentEmptiesTheLayersPane) {
  ASSERT_TRUE(startInLayers());
  const QString psd = homePath(QStringLiteral("Scene.psd"));
  ASSERT_TRUE(writeScene(psd, 1));
  ASSERT_NE(nullptr, openWithFileMenu(psd));
  ASSERT_EQ(2, listedNames().size());
  answerMessage(QStringLiteral("Don't Save"));
  ASSERT_TRUE(menu({QStringLiteral("File"), QStringLiteral("Close")}));
  ASSERT_TRUE(waitUntil([] { return wintest::services().docMgr().count() == 0; }, 10000));
  settle(300);
  shot(QStringLiteral("closed"));
  EXPECT_TRUE(listedNames().isEmpty()) << listedNames().join(QStringLiteral(", ")).toStdString();
}

// A second PSD opened with File > Open while the first is open, as a new photo: it opens
// in a tab of its own, becomes the current document and the pane lists its layers; no
// error is shown.
TEST_F(LayersDocuments, ASecondPsdOpensWhileTheFirstIsOpen) {
  ASSERT_TRUE(startInLayers());
  const QString first = homePath(QStringLiteral("First.psd")), second = homePath(QStringLiteral("Second.psd"));
  ASSERT_TRUE(writeScene(first, 1));
  ASSERT_TRUE(writeScene(second, 0));
  KLDoc* one = openWithFileMenu(first);
  ASSERT_NE(nullptr, one);
  // With a document open Layers asks whether the photo is a layer of it or a photo of its
  // own: a new photo.
  bool asked = false;
  whenModal([&](QWidget* modal) {
    if (modal->objectName() != QStringLiteral("KLSendToAddAsLayerDlg")) return false;
    QAbstractButton* newPhoto = button(QStringLiteral("New Photo"), modal);
    if (newPhoto == nullptr) return false;
    asked = true;
    shot(QStringLiteral("asked"));
    click(newPhoto);
    return true;
  });
  KLDoc* two = openWithFileMenu(second);
  EXPECT_TRUE(asked);
  EXPECT_TRUE(messagesShown().isEmpty()) << messagesShown().join(QStringLiteral(" | ")).toStdString();
  ASSERT_NE(nullptr, two) << "the second PSD opens";
  EXPECT_NE(one, two);
  EXPECT_EQ(2, wintest::services().docMgr().count());
  EXPECT_EQ(QStringList({QStringLiteral("Top"), QStringLiteral("Bottom")}), listedNames());
  shot(QStringLiteral("second"));
}

// File > Open of a photo that is already open, as a new photo: no second document of the
// same file is made (two of them would overwrite each other's saves); its tab is selected
// and it is the current document again.
TEST_F(LayersDocuments, APhotoOpenedAgainOnlySelectsItsTab) {
  ASSERT_TRUE(startInLayers());
  const QString first = homePath(QStringLiteral("First.psd")), second = homePath(QStringLiteral("Second.psd"));
  ASSERT_TRUE(writeScene(first, 1));
  ASSERT_TRUE(writeScene(second, 0));
  // With a document open Layers asks whether the photo is a layer of it or a photo of its
  // own: a new photo, each time.
  const auto asNewPhoto = [this] {
    whenModal([this](QWidget* modal) {
      if (modal->objectName() != QStringLiteral("KLSendToAddAsLayerDlg")) return false;
      QAbstractButton* newPhoto = button(QStringLiteral("New Photo"), modal);
      if (newPhoto == nullptr) return false;
      click(newPhoto);
      return true;
    });
  };
  KLDoc* one = openWithFileMenu(first);
  ASSERT_NE(nullptr, one);
  asNewPhoto();
  KLDoc* two = openWithFileMenu(second);
  ASSERT_NE(nullptr, two);
  auto* tabs = find<QTabWidget>([](QTabWidget* w) { return w->objectName() == QStringLiteral("DocumentTabs"); });
  ASSERT_NE(nullptr, tabs);
  ASSERT_EQ(2, tabs->count());

  asNewPhoto();
  answerFileChooser(first);
  ASSERT_TRUE(menu({QStringLiteral("File"), QStringLiteral("Open")}));
  EXPECT_TRUE(waitUntil([&] { return doc() == one; }, 30000)) << "the first photo is current again";
  settle(500);
  shot(QStringLiteral("reopened"));
  EXPECT_TRUE(messagesShown().isEmpty()) << messagesShown().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(2, wintest::services().docMgr().count());
  EXPECT_EQ(2, tabs->count());
  EXPECT_EQ(first, tabs->tabToolTip(tabs->currentIndex()));
  EXPECT_EQ(QStringList({QStringLiteral("Top"), QStringLiteral("Bottom")}), listedNames());
}

// A photo opened with File > Open is counted in the usage analytics by its file type and
// its size, and saved with File > Save As by the type it is saved in, as every document
// is: the document manager reports to the main window's services.
TEST_F(LayersDocuments, AnOpenedPhotoIsCountedInTheUsageAnalytics) {
  ASSERT_TRUE(startInLayers());
  const QString psd = homePath(QStringLiteral("Counted.psd"));
  // 2048 x 1024 pixels: two megapixels, so the rounded size is not the rounding of nothing.
  ASSERT_TRUE(writeLayeredPsd(psd, 2048, 1024,
                              {{QStringLiteral("Only"), [](int, int) { return Rgba{0.5f, 0.5f, 0.5f, 1}; }}}));
  zrtest::LogCapture usage;
  ASSERT_NE(nullptr, openWithFileMenu(psd));
  QStringList lines = usageLines(usage);
  const auto all = [&] { return lines.join(QStringLiteral(" | ")).toStdString(); };
  EXPECT_EQ(1, lines.count(QStringLiteral("Feature DocumentsOpened.PSD"))) << all();
  EXPECT_EQ(1, lines.count(QStringLiteral("Feature DocumentSizesOpened = 2"))) << all();
  EXPECT_EQ(1, lines.count(QStringLiteral("Feature DocumentSizesOpened.2048x1024"))) << all();
  EXPECT_EQ(0, lines.count(QStringLiteral("Feature DocumentsSaved.PSD"))) << all();

  const QString saved = homePath(QStringLiteral("Counted again.psd"));
  answerFileChooser(saved);
  ASSERT_TRUE(menu({QStringLiteral("File"), QStringLiteral("Save As")}));
  ASSERT_TRUE(waitUntil([&] { return QFile::exists(saved) && QFile(saved).size() > 0; }, 30000)) << "the PSD is saved";
  settle(300);
  lines = usageLines(usage);
  EXPECT_EQ(1, lines.count(QStringLiteral("Feature DocumentsSaved.PSD"))) << all();
}

}  // namespace
