// Two layer commands as a user gives them and as the saved file keeps them: Layer > New
// Color Fill Layer... accepted as its dialog shows it gives a layer of that colour at that
// opacity, and Mask > Create Luminosity Mask gives the target layer a mask of its own
// luminosity; the view shows each, and psd-tools reads each from the PSD saved afterwards.
#include "LayersScenes.h"
#include "LayersWindowTest.h"

#include "KLDoc.h"
#include "KLLayersTreeView.h"
#include "KLNewFillLayerDialog.h"

#include <HBX/HBXUndoStack.h>
#include <ZRWidgets/MavrelColorPickerButton.h>
#include <ZRWidgets/MavrelHSliderEditWidgetBase.h>

#include <QDialogButtonBox>
#include <QProcess>
#include <QPushButton>

#include <cmath>

namespace {

using namespace wintest;

class LayersFillAndLuminosity : public LayersWindowTest {
 protected:
  void selectRow(int row) {
    click(layersList()->viewport(), rowRect(row).center());
    settle(200);
  }
  // Saved as a new PSD, then psd-tools' reading of the layer `name`: its bounds, its mean
  // colour and alpha, its opacity, and the mean and bounds of its mask; with the file's
  // agreement with the view. Empty and the problem when it could not be read.
  QString saveAndRead(const QString& file, const QString& name, QString& problems) {
    if (!chooseTool(QStringLiteral("ButtonPanTool"))) return {};
    settle(500);
    const std::vector<ViewSample> view = viewSamples();
    const QString path = homePath(file);
    if (!saveAs(path)) return {};
    const ZRSize size = doc()->GetCanvasSize();
    problems = savedPsdDisagrees(path, size.width, size.height, view);
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys\n"
                                 "import numpy as np\n"
                                 "from psd_tools import PSDImage\n"
                                 "layer = [l for l in PSDImage.open(sys.argv[1]) if l.name == sys.argv[2]][0]\n"
                                 "rgba = np.asarray(layer.topil().convert('RGBA')).reshape(-1, 4).mean(axis=0)\n"
                                 "out = [layer.left, layer.top, layer.width, layer.height] + [round(v) for v in rgba]\n"
                                 "out.append(layer.opacity)\n"
                                 "if layer.has_mask() and layer.mask.topil() is not None:\n"
                                 "    m = layer.mask\n"
                                 "    out += [round(float(np.asarray(m.topil()).mean())), m.left, m.top, m.width, m.height]\n"
                                 "print(' '.join(map(str, out)))\n"),
                  path, name});
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
      problems += QString::fromUtf8(python.readAllStandardError()).right(400);
      return {};
    }
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
  }
};

// A new colour fill layer over "Orange block": the dialog shows white at 50 % (the settings
// of a first start), OK without a change keeps them. The layer holds white pixels, the view
// shows the layers below half way to white, and the file reads the same.
TEST_F(LayersFillAndLuminosity, ANewColorFillLayerIsTheColourAndOpacityItsDialogShows) {
  ASSERT_TRUE(startInLayers());
  const QString psd = homePath(QStringLiteral("Scene.psd"));
  ASSERT_TRUE(writeScriptedPsd(psd, layerscenes::kWidth, layerscenes::kHeight, layerscenes::blockAndDisc()));
  ASSERT_NE(nullptr, openWithFileMenu(psd));
  selectRow(1);
  const ZRRect teal{420, 320, 150, 60};
  const double before = canvasLuminance(teal);
  QColor shownColour;
  int shownOpacity = -1;
  whenModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<KLNewFillLayerDialog*>(modal);
    if (dialog == nullptr) return false;
    settle(500);
    shownColour = dialog->colorButton()->color();
    shownOpacity = dialog->opacityWidget()->value();
    shot(QStringLiteral("dialog"));
    click(dialog->buttonBox()->button(QDialogButtonBox::Ok));
    return true;
  });
  const int steps = doc()->undoStack()->index();
  ASSERT_TRUE(menu({QStringLiteral("Layer"), QStringLiteral("New Color Fill Layer")}));
  ASSERT_TRUE(waitUntil([&] { return layerCount() == 4 && doc()->undoStack()->index() == steps + 1; }, 10000));
  EXPECT_EQ(QColor(Qt::white), shownColour);
  EXPECT_EQ(50, shownOpacity);
  // The new layer stands above the selected one.
  const Plane fill = layerPixels(1);
  ASSERT_FALSE(fill.empty());
  for (int p = 0; p < 4; ++p) EXPECT_NEAR(1.0, fill.mean(fill.bounds, p), 0.01) << "plane " << p;
  EXPECT_EQ(50, doc()->GetLayerOpacity(1));
  // Half way from teal to white.
  const double after = waitForCanvasNear(teal, (before + 255) / 2, 12);
  shot(QStringLiteral("filled"));
  EXPECT_NEAR((before + 255) / 2, after, 12);

  QString problems;
  const QString read = saveAndRead(QStringLiteral("Filled.psd"), QStringLiteral("Color Fill Layer"), problems);
  EXPECT_TRUE(problems.isEmpty()) << problems.toStdString();
  const QStringList values = read.split(QLatin1Char(' '));
  ASSERT_GE(values.size(), 9) << read.toStdString();
  EXPECT_EQ("0 0 600 400 255 255 255 255", values.mid(0, 8).join(QLatin1Char(' ')).toStdString())
      << "the layer's place, colour and alpha in the file";
  EXPECT_NEAR(128, values.at(8).toInt(), 1) << "the layer's opacity in the file";
  EXPECT_TRUE(messagesShown().isEmpty()) << messagesShown().join(QStringLiteral(" | ")).toStdString();
}

// Mask > Create Luminosity Mask on "Pink square" (120 x 100 at (90, 50), dark at its left
// and light at its right, over a black background): one undo step, after which the layer
// has a mask of its own luminosity, the view shows the square fading towards black at its
// left, and the file carries that mask where the layer lies; Undo takes the mask away.
TEST_F(LayersFillAndLuminosity, CreateLuminosityMaskMasksTheTargetLayerByItsOwnLuminosity) {
  ASSERT_TRUE(startInLayers());
  QImage square(120, 100, QImage::Format_ARGB32);
  for (int x = 0; x < square.width(); ++x) {
    const double shade = 0.25 + 0.75 * x / (square.width() - 1);
    for (int y = 0; y < square.height(); ++y)
      square.setPixelColor(x, y, QColor::fromRgbF(1.0 * shade, 0.41 * shade, 0.71 * shade));
  }
  const QString psd = homePath(QStringLiteral("Pink.psd"));
  ASSERT_TRUE(writeScriptedPsd(psd, 300, 200,
                               {{QStringLiteral("Pink square"), square, QPoint(90, 50)},
                                {QStringLiteral("Background"), layerscenes::flat(300, 200, Qt::black), QPoint(0, 0)}}));
  ASSERT_NE(nullptr, openWithFileMenu(psd));
  selectRow(0);
  const ZRRect left{94, 60, 16, 80}, right{190, 60, 16, 80};
  const double leftBefore = canvasLuminance(left), rightBefore = canvasLuminance(right);
  const int steps = doc()->undoStack()->index();
  ASSERT_TRUE(menu({QStringLiteral("Mask"), QStringLiteral("Create Luminosity Mask")}));
  ASSERT_TRUE(waitUntil([&] { return doc()->undoStack()->index() == steps + 1; }, 10000)) << "no undo step";
  const Plane mask = brushMask(0);
  ASSERT_FALSE(mask.empty()) << "the layer has no mask";
  EXPECT_EQ(90, mask.bounds.x);
  EXPECT_EQ(50, mask.bounds.y);
  // The mask follows the square's luminosity: low on the dark left, high on the light right.
  const Plane pixels = layerPixels(0);
  for (int x : {92, 130, 170, 208}) {
    SCOPED_TRACE(x);
    const double luminosity =
        0.3 * pixels.at(x, 100, 0) + 0.59 * pixels.at(x, 100, 1) + 0.11 * pixels.at(x, 100, 2);
    EXPECT_NEAR(luminosity, mask.at(x, 100), 0.06);
  }
  EXPECT_LT(mask.mean(left), mask.mean(right) - 0.3);
  // The view: over the black below, each side of the square keeps the share of its
  // brightness that the mask gives it, the dark side less than the light one.
  const double leftAfter = waitForCanvasChange(left, leftBefore, 4);
  shot(QStringLiteral("luminosity-mask"));
  EXPECT_NEAR(mask.mean(left), leftAfter / leftBefore, 0.1);
  EXPECT_NEAR(mask.mean(right), canvasLuminance(right) / rightBefore, 0.1);

  QString problems;
  const QString read = saveAndRead(QStringLiteral("Masked.psd"), QStringLiteral("Pink square"), problems);
  EXPECT_TRUE(problems.isEmpty()) << problems.toStdString();
  const QStringList values = read.split(QLatin1Char(' '));
  ASSERT_EQ(14, values.size()) << "the layer in the file has no mask: " << read.toStdString();
  EXPECT_NEAR(mask.mean(mask.bounds) * 255, values.at(9).toDouble(), 2) << read.toStdString();
  EXPECT_EQ("90 50 120 100", values.mid(10, 4).join(QLatin1Char(' ')).toStdString()) << "the mask's place in the file";

  ASSERT_TRUE(undo());
  const Plane undone = brushMask(0);
  EXPECT_TRUE(undone.empty() || undone.mean(undone.bounds) > 0.99) << "Undo left the mask";
  EXPECT_NEAR(leftBefore, waitForCanvasNear(left, leftBefore, 6), 6);
  EXPECT_TRUE(messagesShown().isEmpty()) << messagesShown().join(QStringLiteral(" | ")).toStdString();
}

}  // namespace
