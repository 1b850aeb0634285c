// The Layers module's mini browser in the running program: entered without a document, its
// folder tab shows the Pictures folder's photos with their pictures, a sub-folder opens with
// a double-click and shows its own photo, and the EXTRAS button brings the extras tab with
// the extras the program ships. Each tab's model comes from the browse module, which the
// program starts beside Layers.
#include "LayersWindowTest.h"
#include "MiniBrowserSupport.h"

#include "KLAssetMgr.h"

#include <ZRWidgets/BItemPixmap.h>
#include <ZRWidgets/BrowserItem.h>
#include <ZRWidgets/MavrelGraphicsView.h>
#include <ZRWidgets/MavrelGroupButtonsWidget.h>
#include <ZRWidgets/MavrelLayersBrowser.h>

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QImage>

#include <cstdlib>

namespace {

using namespace wintest;

class LayersMiniBrowser : public LayersWindowTest {
 protected:
  // The captions of the cells the mini browser shows.
  static QStringList captions() {
    MavrelLayersBrowser* browser = miniBrowser();
    QStringList list;
    if (browser == nullptr || browser->view() == nullptr || browser->view()->scene() == nullptr) return list;
    for (QGraphicsItem* item : browser->view()->scene()->items()) {
      auto* cell = dynamic_cast<BrowserItem*>(item);
      if (cell != nullptr && cell->isVisible()) list << cell->text();
    }
    list.sort();
    return list;
  }
  static BrowserItem* cell(const QString& name) { return miniBrowserCell(name); }
  // How many pixels of the cell's picture box, as the X server shows it, are within 40 of
  // the colour in every channel.
  static int shownPixelsNear(const QString& name, QColor colour) {
    BrowserItem* found = cell(name);
    MavrelGraphicsView* view = miniBrowser() != nullptr ? miniBrowser()->view() : nullptr;
    if (found == nullptr || view == nullptr || found->pixmapPart() == nullptr) return 0;
    const QImage screen = screenOf(view->viewport());
    const QRect box = view->mapFromScene(found->pixmapPart()->sceneBoundingRect()).boundingRect() & screen.rect();
    int count = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
      for (int x = box.left(); x <= box.right(); ++x) {
        const QColor shown = screen.pixelColor(x, y);
        if (std::abs(shown.red() - colour.red()) <= 40 && std::abs(shown.green() - colour.green()) <= 40 &&
            std::abs(shown.blue() - colour.blue()) <= 40)
          ++count;
      }
    return count;
  }
  static bool writeFlat(const QString& path, QColor colour) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage photo(160, 120, QImage::Format_RGB32);
    photo.fill(colour);
    return photo.save(path);
  }
};

TEST_F(LayersMiniBrowser, TheFolderAndExtrasTabsShowTheirPhotos) {
  const QColor green(40, 200, 60), magenta(210, 40, 200);
  const QString pictures = homePath(QStringLiteral("Pictures"));
  ASSERT_TRUE(writeFlat(pictures + QStringLiteral("/Green.png"), green));
  ASSERT_TRUE(writeFlat(pictures + QStringLiteral("/Sub/Magenta.png"), magenta));
  ASSERT_TRUE(startInLayers());

  ASSERT_TRUE(waitUntil([] { return miniBrowser() != nullptr; }, 10000)) << "no mini browser shows";
  const QStringList listed = {QStringLiteral("Green.png"), QStringLiteral("Sub")};
  EXPECT_TRUE(waitUntil([&] { return captions() == listed; }, 20000))
      << "the folder tab shows " << captions().join(QStringLiteral(", ")).toStdString();
  EXPECT_TRUE(waitUntil([&] { return shownPixelsNear(QStringLiteral("Green.png"), green) > 200; }, 20000))
      << "the photo's picture is not drawn in its cell";
  shot(QStringLiteral("folder-tab"));

  BrowserItem* sub = cell(QStringLiteral("Sub"));
  ASSERT_NE(nullptr, sub);
  MavrelGraphicsView* view = miniBrowser()->view();
  doubleClick(view->viewport(), view->mapFromScene(sub->sceneBoundingRect().center()));
  EXPECT_TRUE(waitUntil([] { return captions() == QStringList({QStringLiteral("Magenta.png")}); }, 20000))
      << "the opened sub-folder shows " << captions().join(QStringLiteral(", ")).toStdString();
  EXPECT_TRUE(waitUntil([&] { return shownPixelsNear(QStringLiteral("Magenta.png"), magenta) > 200; }, 20000))
      << "the sub-folder's photo is not drawn in its cell";

  auto* groups = find<MavrelGroupButtonsWidget>([](MavrelGroupButtonsWidget* w) { return w->isVisible(); });
  QAbstractButton* extras = groups != nullptr ? button(QStringLiteral("EXTRAS"), groups) : nullptr;
  ASSERT_NE(nullptr, extras) << "no EXTRAS button above the mini browser";
  click(extras);
  EXPECT_TRUE(waitUntil([] { return miniBrowser() != nullptr && miniBrowser()->currentTab() == 4; }, 10000));
  // The extras' root holds the user's extras folder, which a fresh start makes (the
  // catalogue keeps the folder's own name), and nothing of the folder tab.
  const QFileInfo userExtras(KLAssetMgr::sharedInstance()->extrasPath(true));
  ASSERT_TRUE(userExtras.isDir()) << userExtras.filePath().toStdString();
  EXPECT_TRUE(waitUntil(
      [&] { return captions().contains(userExtras.fileName()) && !captions().contains(QStringLiteral("Magenta.png")); },
      20000))
      << "the extras tab shows " << captions().join(QStringLiteral(", ")).toStdString();
  shot(QStringLiteral("extras-tab"));
}

// Files that come into the folder the mini browser shows appear in it, whoever writes
// them and without Browse ever opening the folder: a photo another program writes there,
// then the document this program saves there.
TEST_F(LayersMiniBrowser, FilesWrittenIntoTheShownFolderAppearInIt) {
  const QColor green(40, 200, 60), magenta(210, 40, 200);
  const QString pictures = homePath(QStringLiteral("Pictures"));
  ASSERT_TRUE(writeFlat(pictures + QStringLiteral("/Green.png"), green));
  ASSERT_TRUE(startInLayers());
  ASSERT_TRUE(waitUntil([] { return miniBrowser() != nullptr; }, 10000)) << "no mini browser shows";
  ASSERT_TRUE(waitUntil([&] { return captions() == QStringList({QStringLiteral("Green.png")}); }, 20000))
      << "the folder tab shows " << captions().join(QStringLiteral(", ")).toStdString();

  // Another program writes a photo into the folder.
  ASSERT_TRUE(writeFlat(pictures + QStringLiteral("/Later.png"), magenta));
  EXPECT_TRUE(waitUntil([&] { return captions().contains(QStringLiteral("Later.png")); }, 20000))
      << "the folder tab shows " << captions().join(QStringLiteral(", ")).toStdString();
  EXPECT_TRUE(waitUntil([&] { return shownPixelsNear(QStringLiteral("Later.png"), magenta) > 200; }, 20000))
      << "the new photo's picture is not drawn in its cell";
  shot(QStringLiteral("written-by-another-program"));

  // This program saves its document into the folder.
  ASSERT_NE(nullptr, openWithFileMenu(pictures + QStringLiteral("/Green.png")));
  ASSERT_TRUE(saveAs(pictures + QStringLiteral("/Saved.psd")));
  EXPECT_TRUE(waitUntil([&] { return captions().contains(QStringLiteral("Saved.psd")); }, 20000))
      << "the folder tab shows " << captions().join(QStringLiteral(", ")).toStdString();
  shot(QStringLiteral("saved-by-the-program"));
}

}  // namespace
