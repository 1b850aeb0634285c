// View › Show Mask and its key show the mask over the picture and hide it again, in the
// Layers module (the target layer's mask, in the view mode chosen under View › Mask View
// Mode) and in Develop's Effects (the selected filter's mask, from the Mask menu): the
// view's pixels change to the mask and back, and the entry's check mark follows.
#include "DevelopSupport.h"
#include "LayersWindowSupport.h"
#include "LayersWindowTest.h"
#include "ModulePlacesSupport.h"

#include "KLDoc.h"
#include "KLLayersTreeView.h"

#include <QMenu>

namespace {

using namespace wintest;

constexpr int kWidth = 400, kHeight = 300;
const ZRRect kBand{60, 30, 280, 8};          // painted out of the mask
const ZRRect kElsewhere{60, 120, 280, 100};  // left in it

// The check mark of an entry of a menu of the menu bar, the menu opened and closed again.
bool entryChecked(const QString& menuTitle, const QString& entryText) {
  bool checked = false;
  if (!menu({menuTitle})) return false;
  if (QMenu* open = openMenu())
    for (QAction* entry : open->actions())
      if (entry->text() == entryText) checked = entry->isChecked();
  QTest::keyClick(openMenu(), Qt::Key_Escape);
  settle(200);
  return checked;
}

// The mean colour the canvas shows of an image rectangle.
QColor meanColour(const QImage& shown, QRect area) {
  double r = 0, g = 0, b = 0;
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QRgb p = shown.pixel(x, y);
      r += qRed(p), g += qGreen(p), b += qBlue(p), ++n;
    }
  return n > 0 ? QColor(int(r / n), int(g / n), int(b / n)) : QColor();
}

class ShowMask : public LayersWindowTest {
 protected:
  // A blue layer over a grey one, its mask painted out along a band with the masking brush.
  bool openMaskedScene() {
    const QString psd = homePath(QStringLiteral("Scene.psd"));
    if (!writeLayeredPsd(psd, kWidth, kHeight,
                         {{QStringLiteral("Subject"), [](int, int) { return Rgba{40 / 255.0f, 80 / 255.0f, 150 / 255.0f, 1}; }},
                          {QStringLiteral("Backdrop"), [](int, int) { return Rgba{0.5f, 0.5f, 0.5f, 1}; }}}))
      return false;
    if (openWithFileMenu(psd) == nullptr) return false;
    if (!chooseTool(QStringLiteral("ButtonMaskingBrushTool"))) return false;
    click(layersList()->viewport(), rowRect(0).center());
    settle(200);
    press(Qt::Key_X);
    strokeOnCanvas({{40, 34}, {200, 34}, {360, 34}});
    return !brushMask(0).empty() && brushMask(0).mean(kBand) < 0.1;
  }
};

// Grayscale (the mode a fresh start has): Ctrl+M shows the mask, black along the band and
// white elsewhere, and View › Show Mask is checked; Ctrl+M again shows the picture (grey
// along the band, the blue layer elsewhere) unchecked. The entry itself does the same, and
// Red Overlay chosen shows the picture under a red veil where the mask is painted out.
TEST_F(ShowMask, LayersShowsTheTargetLayersMaskAndHidesItWithTheKeyAndTheEntry) {
  ASSERT_TRUE(startInLayers());
  ASSERT_TRUE(openMaskedScene());
  const double bandBefore = waitForCanvasNear(kBand, 0.5 * 255, 12);
  const double elsewhereBefore = canvasLuminance(kElsewhere);
  EXPECT_NEAR(0.5 * 255, bandBefore, 12) << "the grey layer shows through the band";
  EXPECT_LT(elsewhereBefore, 110) << "the blue layer elsewhere";
  shot(QStringLiteral("picture"));
  activateMainWindow();
  EXPECT_FALSE(entryChecked(QStringLiteral("View"), QStringLiteral("Show Mask")));

  press(Qt::Key_M, Qt::ControlModifier);
  EXPECT_NEAR(0, waitForCanvasNear(kBand, 0, 15), 15) << "the mask is black where it was painted out";
  EXPECT_NEAR(255, waitForCanvasNear(kElsewhere, 255, 15), 15) << "and white where it was left";
  shot(QStringLiteral("ctrl-m-mask"));
  activateMainWindow();
  EXPECT_TRUE(entryChecked(QStringLiteral("View"), QStringLiteral("Show Mask")));

  press(Qt::Key_M, Qt::ControlModifier);
  EXPECT_NEAR(bandBefore, waitForCanvasNear(kBand, bandBefore, 12), 12) << "Ctrl+M again shows the picture";
  EXPECT_NEAR(elsewhereBefore, waitForCanvasNear(kElsewhere, elsewhereBefore, 12), 12);
  shot(QStringLiteral("ctrl-m-picture"));
  activateMainWindow();
  EXPECT_FALSE(entryChecked(QStringLiteral("View"), QStringLiteral("Show Mask")));

  ASSERT_TRUE(menu({QStringLiteral("View"), QStringLiteral("Show Mask")}));
  EXPECT_NEAR(0, waitForCanvasNear(kBand, 0, 15), 15) << "the entry shows the mask";
  activateMainWindow();
  EXPECT_TRUE(entryChecked(QStringLiteral("View"), QStringLiteral("Show Mask")));
  ASSERT_TRUE(menu({QStringLiteral("View"), QStringLiteral("Show Mask")}));
  EXPECT_NEAR(bandBefore, waitForCanvasNear(kBand, bandBefore, 12), 12) << "and hides it";
  activateMainWindow();
  EXPECT_FALSE(entryChecked(QStringLiteral("View"), QStringLiteral("Show Mask")));

  // Red Overlay: the picture under a red veil where the mask is out, as it is elsewhere.
  ASSERT_TRUE(menu({QStringLiteral("View"), QStringLiteral("Mask View Mode"), QStringLiteral("Red Overlay")}));
  settle(800);
  const QImage veiled = canvasOnScreen();
  shot(QStringLiteral("red-overlay"));
  const QColor band = meanColour(veiled, onScreen(kBand).adjusted(3, 3, -3, -3));
  const QColor rest = meanColour(veiled, onScreen(kElsewhere).adjusted(3, 3, -3, -3));
  EXPECT_GT(band.red(), band.green() + 40) << "red over the band";
  EXPECT_LT(rest.red(), rest.blue()) << "the blue layer unveiled elsewhere";
  activateMainWindow();
  EXPECT_TRUE(entryChecked(QStringLiteral("View"), QStringLiteral("Show Mask"))) << "the mode chosen shows the mask";
  press(Qt::Key_M, Qt::ControlModifier);
  EXPECT_NEAR(bandBefore, waitForCanvasNear(kBand, bandBefore, 12), 12) << "Ctrl+M hides the overlay";
  EXPECT_TRUE(messagesShown().isEmpty()) << messagesShown().join(QStringLiteral(" | ")).toStdString();
}

class ShowMaskInEffects : public modplaces::PlacesTest {};

// Vintage's mask made and inverted from the Mask menu (a new mask passes the filter nowhere;
// inverted, everywhere): the view shows the photo. Ctrl+M lays the red overlay of the mask
// over it (the stored mode a fresh start has) and checks Mask › Show Mask; Ctrl+M again
// shows the photo unchecked. Mask › View Mode › Grayscale shows the mask itself, white, and
// checks Show Mask.
TEST_F(ShowMaskInEffects, TheKeyAndTheModesShowTheFiltersMaskOverThePhotoAndHideIt) {
  ASSERT_TRUE(reach(modplaces::Place::Effects));
  devtest::waitForPicture();
  ASSERT_TRUE(devtest::addFilter(QStringLiteral("Vintage")));
  ASSERT_TRUE(waitUntil([] { return devtest::control(QStringLiteral("amountSlider")) != nullptr; }));
  layerswin::activateMainWindow();
  ASSERT_TRUE(menu({QStringLiteral("Mask"), QStringLiteral("Invert Mask")}));
  settle(800);
  const QRect picture = devtest::drawnPictureRect(devtest::waitForPicture()).adjusted(4, 4, -4, -4);
  ASSERT_FALSE(picture.isEmpty());
  const auto shownColour = [picture] { return meanColour(screenOf(devtest::editingView()), picture); };
  const QColor photo = shownColour();
  EXPECT_LT(photo.red(), photo.blue()) << "the blue photo";
  shot(QStringLiteral("photo"));
  layerswin::activateMainWindow();
  EXPECT_FALSE(entryChecked(QStringLiteral("Mask"), QStringLiteral("Show Mask")));

  layerswin::activateMainWindow();
  key(Qt::Key_M, Qt::ControlModifier);
  QColor veiled;
  EXPECT_TRUE(waitUntil([&] { return (veiled = shownColour()).red() > veiled.blue() + 20; }, 10000))
      << "no red overlay: " << veiled.name().toStdString();
  shot(QStringLiteral("ctrl-m-red-overlay"));
  layerswin::activateMainWindow();
  EXPECT_TRUE(entryChecked(QStringLiteral("Mask"), QStringLiteral("Show Mask")));

  layerswin::activateMainWindow();
  key(Qt::Key_M, Qt::ControlModifier);
  QColor back;
  EXPECT_TRUE(waitUntil([&] { return std::abs((back = shownColour()).red() - photo.red()) < 8; }, 10000))
      << "Ctrl+M again: " << back.name().toStdString() << " where the photo was " << photo.name().toStdString();
  shot(QStringLiteral("ctrl-m-photo"));
  layerswin::activateMainWindow();
  EXPECT_FALSE(entryChecked(QStringLiteral("Mask"), QStringLiteral("Show Mask")));

  layerswin::activateMainWindow();
  ASSERT_TRUE(menu({QStringLiteral("Mask"), QStringLiteral("View Mode"), QStringLiteral("Grayscale")}));
  QColor grey;
  EXPECT_TRUE(waitUntil([&] { return qGray((grey = shownColour()).rgb()) > 243; }, 10000))
      << "the inverted mask is white: " << grey.name().toStdString();
  shot(QStringLiteral("grayscale"));
  layerswin::activateMainWindow();
  EXPECT_TRUE(entryChecked(QStringLiteral("Mask"), QStringLiteral("Show Mask")));
  EXPECT_TRUE(messagesShown().isEmpty()) << messagesShown().join(QStringLiteral(" | ")).toStdString();
}

}  // namespace
