// Layer commands as a user gives them and as the saved file keeps them: Layer > New Color
// Fill Layer... accepted as its dialog shows it gives a layer of that colour at that
// opacity, and Mask > Create Luminosity Mask gives the target layer a mask of its own
// luminosity; the view shows each, and psd-tools reads each from the PSD saved afterwards.
// Mask > Invert Mask and Mask > Reset Mask then change that mask, and the view and the
// layer's row show each change and each undo of it. A fill layer moved and then edited
// with its dialog cancelled stays where it was moved, with its colour.
#include "LayersScenes.h"
#include "LayersWindowTest.h"

#include "KLDoc.h"
#include "KLLayersTreeView.h"
#include "KLNewFillLayerDialog.h"

#include <HBX/HBXUndoStack.h>
#include <ZRWidgets/MavrelColorPickerButton.h>
#include <ZRWidgets/MavrelHSliderEditWidgetBase.h>

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <cmath>

namespace {

using namespace wintest;

class LayersFillAndLuminosity : public LayersWindowTest {
 protected:
  void selectRow(int row) {
    click(layersList()->viewport(), rowRect(row).center());
    settle(200);
  }
  // "Pink square" (120 x 100 at (90, 50), dark at its left and light at its right) over a
  // black background of 300 x 200, opened with File > Open.
  bool openPinkSquare() {
    QImage square(120, 100, QImage::Format_ARGB32);
    for (int x = 0; x < square.width(); ++x) {
      const double shade = 0.25 + 0.75 * x / (square.width() - 1);
      for (int y = 0; y < square.height(); ++y)
        square.setPixelColor(x, y, QColor::fromRgbF(1.0 * shade, 0.41 * shade, 0.71 * shade));
    }
    const QString psd = homePath(QStringLiteral("Pink.psd"));
    if (!writeScriptedPsd(psd, 300, 200,
                          {{QStringLiteral("Pink square"), square, QPoint(90, 50)},
                           {QStringLiteral("Background"), layerscenes::flat(300, 200, Qt::black), QPoint(0, 0)}}))
      return false;
    return openWithFileMenu(psd) != nullptr;
  }
  // The mean of one channel (0 red, 1 green, 2 blue) of what the canvas shows of an image
  // rectangle, its edges left out.
  double canvasMean(ZRRect image, int channel) const {
    const QImage shown = canvasOnScreen();
    const QRect area = onScreen(image).adjusted(3, 3, -3, -3).intersected(shown.rect());
    double sum = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) {
        const QRgb p = shown.pixel(x, y);
        sum += channel == 0 ? qRed(p) : channel == 1 ? qGreen(p) : qBlue(p);
      }
    return area.isEmpty() ? -1 : sum / (double(area.width()) * area.height());
  }
  // What the Layers pane shows of a row, its whole width.
  QImage rowShown(int row) const {
    const QRect r = rowRect(row);
    return screenOf(layersList()->viewport()).copy(QRect(0, r.top(), layersList()->viewport()->width(), r.height()));
  }
  // The share of pixels in which two pictures of a row differ by more than a little.
  static double rowChange(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.isNull()) return 1;
    qint64 changed = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x) {
        const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
        if (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) > 24) ++changed;
      }
    return double(changed) / (double(a.width()) * a.height());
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
  ASSERT_TRUE(openPinkSquare());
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

// Mask > Invert Mask (its shortcut) and Mask > Reset Mask on the luminosity mask of "Pink
// square": each is one undo step after which the view shows the square through the new
// mask (inverted, its dark left now the brighter side; reset, the square whole) and the
// layer's row shows a new mask thumbnail; Undo brings the view and the row back to the
// luminosity mask.
TEST_F(LayersFillAndLuminosity, InvertAndResetMaskRedrawTheViewAndTheRowAndSoDoesTheirUndo) {
  ASSERT_TRUE(startInLayers());
  ASSERT_TRUE(openPinkSquare());
  selectRow(0);
  const ZRRect left{94, 60, 16, 80}, right{190, 60, 16, 80};
  const double leftBare = canvasLuminance(left), rightBare = canvasLuminance(right);
  int steps = doc()->undoStack()->index();
  ASSERT_TRUE(menu({QStringLiteral("Mask"), QStringLiteral("Create Luminosity Mask")}));
  ASSERT_TRUE(waitUntil([&] { return doc()->undoStack()->index() == steps + 1; }, 10000));
  const Plane luminosity = brushMask(0);
  ASSERT_FALSE(luminosity.empty());
  const double leftMasked = waitForCanvasNear(left, leftBare * luminosity.mean(left), 6);
  ASSERT_NEAR(leftBare * luminosity.mean(left), leftMasked, 6);
  settle(500);
  const QImage rowMasked = rowShown(0);
  shot(QStringLiteral("luminosity"));

  struct Step {
    const char* name;
    std::function<bool()> give;
    std::function<double(const ZRRect&)> share;  // of the bare square that the view shows
  };
  const Step given[] = {
      {"invert",
       [&] {
         press(Qt::Key_I, Qt::ControlModifier);
         return true;
       },
       [&](const ZRRect& r) { return 1.0 - luminosity.mean(r); }},
      {"reset", [&] { return menu({QStringLiteral("Mask"), QStringLiteral("Reset Mask")}); },
       [](const ZRRect&) { return 1.0; }},
  };
  for (const Step& step : given) {
    SCOPED_TRACE(step.name);
    steps = doc()->undoStack()->index();
    ASSERT_TRUE(step.give());
    ASSERT_TRUE(waitUntil([&] { return doc()->undoStack()->index() == steps + 1; }, 10000)) << "no undo step";
    const double wantedLeft = leftBare * step.share(left), wantedRight = rightBare * step.share(right);
    EXPECT_NEAR(wantedLeft, waitForCanvasNear(left, wantedLeft, 6), 6) << "the view's left";
    EXPECT_NEAR(wantedRight, canvasLuminance(right), 6) << "the view's right";
    EXPECT_TRUE(waitUntil([&] { return rowChange(rowShown(0), rowMasked) > 0.002; }, 5000))
        << "the row shows the mask from before";
    shot(QString::fromLatin1(step.name));
    ASSERT_TRUE(undo());
    EXPECT_NEAR(leftMasked, waitForCanvasNear(left, leftMasked, 6), 6) << "the view after Undo";
    EXPECT_TRUE(waitUntil([&] { return rowChange(rowShown(0), rowMasked) < 0.002; }, 5000))
        << "the row after Undo: " << rowChange(rowShown(0), rowMasked);
    shot(QString::fromLatin1(step.name) + QStringLiteral("-undone"));
  }
  EXPECT_TRUE(messagesShown().isEmpty()) << messagesShown().join(QStringLiteral(" | ")).toStdString();
}

// A new colour fill layer (white at 50 %) over "Pink square", moved 60 to the right and 40
// down with the move tool, then Layer > Edit Color Fill Layer...: red chosen in the
// dialog's colour picker shows in the view at once; Cancel gives the layer back as it was,
// where it was moved and white, with no undo step, and the file saved afterwards agrees.
// The same edit accepted, undone and redone keeps the layer where it was moved.
TEST_F(LayersFillAndLuminosity, CancellingTheEditOfAMovedFillLayerLeavesItWhereItIsWithItsColour) {
  ASSERT_TRUE(startInLayers());
  ASSERT_TRUE(openPinkSquare());
  selectRow(0);
  whenModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<KLNewFillLayerDialog*>(modal);
    if (dialog == nullptr) return false;
    settle(300);
    click(dialog->buttonBox()->button(QDialogButtonBox::Ok));
    return true;
  });
  ASSERT_TRUE(menu({QStringLiteral("Layer"), QStringLiteral("New Color Fill Layer")}));
  ASSERT_TRUE(waitUntil([&] { return layerCount() == 3; }, 10000));
  ASSERT_TRUE(chooseTool(QStringLiteral("ButtonMoveTool")));
  selectRow(0);
  strokeOnCanvas({{150, 100}, {180, 120}, {210, 140}});
  press(Qt::Key_Return);
  ASSERT_TRUE(waitUntil([&] { return layerPixels(0).bounds.x == 60; }, 10000)) << "the fill layer did not move";
  const ZRRect moved = layerPixels(0).bounds;
  EXPECT_EQ(40, moved.y);
  // Top left the fill layer no longer covers: the black background alone. Bottom right:
  // the background half way to white.
  const ZRRect uncovered{10, 10, 30, 20}, covered{250, 160, 30, 20};
  ASSERT_NEAR(0, waitForCanvasNear(uncovered, 0, 8), 8);
  const double coveredBefore = waitForCanvasNear(covered, 128, 12);
  ASSERT_NEAR(128, coveredBefore, 12);
  shot(QStringLiteral("moved"));

  const int steps = doc()->undoStack()->index();
  double redShown = -1;
  // The edit's dialog: red picked in its colour picker, then the dialog's `answer`.
  const auto editToRed = [&](QDialogButtonBox::StandardButton answer) {
    redShown = -1;
    whenModal([&, answer](QWidget* modal) {
      auto* dialog = qobject_cast<KLNewFillLayerDialog*>(modal);
      if (dialog == nullptr) return false;
      settle(300);
      // The colour picker opens from inside the fill dialog's own handler, where the modal
      // watch waits: it is answered by a timer of its own.
      QTimer picker;
      picker.setInterval(50);
      QObject::connect(&picker, &QTimer::timeout, [&] {
        auto* colours = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        if (colours == nullptr || !colours->isVisible()) return;
        picker.stop();
        settle(200);
        for (QLineEdit* field : colours->findChildren<QLineEdit*>())
          if (field->isVisible() && field->text().startsWith(QLatin1Char('#')))
            typeInto(field, QStringLiteral("#ff0000"), false);
        settle(300);
        shot(QStringLiteral("red-picked"));
        click(colours->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
      });
      picker.start();
      click(dialog->colorButton());
      // Red at 50 % over black: the red channel half way up, green and blue none.
      waitUntil([&] { return canvasMean(covered, 0) > 100 && canvasMean(covered, 1) < 20; }, 10000);
      redShown = canvasMean(covered, 0);
      shot(QStringLiteral("red-in-the-dialog"));
      click(dialog->buttonBox()->button(answer));
      return true;
    });
    EXPECT_TRUE(menu({QStringLiteral("Layer"), QStringLiteral("Edit Color Fill Layer")}));
    EXPECT_TRUE(waitUntil([&] { return redShown >= 0; }, 15000)) << "the dialog did not open";
    EXPECT_GT(redShown, 100) << "the view did not show the red the dialog chose";
    settle(500);
  };
  // Where the fill layer lies, and whether it is white (or red) over the canvas and in the view.
  const auto expectFill = [&](bool red, const char* when) {
    SCOPED_TRACE(when);
    const Plane fill = layerPixels(0);
    EXPECT_EQ(moved.x, fill.bounds.x) << "the layer moved";
    EXPECT_EQ(moved.y, fill.bounds.y) << "the layer moved";
    const double wanted[4] = {1.0, red ? 0.0 : 1.0, red ? 0.0 : 1.0, 1.0};
    for (int p = 0; p < 4; ++p) EXPECT_NEAR(wanted[p], fill.mean(fill.bounds, p), 0.01) << "plane " << p;
    EXPECT_NEAR(0, waitForCanvasNear(uncovered, 0, 8), 8) << "the view";
    if (red) {
      EXPECT_TRUE(waitUntil([&] { return canvasMean(covered, 0) > 100 && canvasMean(covered, 1) < 20; }, 10000))
          << "the view";
    } else {
      EXPECT_NEAR(coveredBefore, waitForCanvasNear(covered, coveredBefore, 8), 8) << "the view";
    }
  };
  editToRed(QDialogButtonBox::Cancel);
  EXPECT_EQ(steps, doc()->undoStack()->index()) << "Cancel left an undo step";
  expectFill(false, "after Cancel");
  shot(QStringLiteral("cancelled"));

  QString problems;
  const QString read = saveAndRead(QStringLiteral("Cancelled.psd"), QStringLiteral("Color Fill Layer"), problems);
  EXPECT_TRUE(problems.isEmpty()) << problems.toStdString();
  EXPECT_EQ("60 40 300 200 255 255 255 255", read.split(QLatin1Char(' ')).mid(0, 8).join(QLatin1Char(' ')).toStdString())
      << "the layer's place, colour and alpha in the file";

  // The same edit accepted is one step, whose Undo and Redo leave the layer where it is.
  editToRed(QDialogButtonBox::Ok);
  EXPECT_EQ(steps + 1, doc()->undoStack()->index());
  expectFill(true, "after OK");
  ASSERT_TRUE(undo());
  expectFill(false, "after Undo");
  shot(QStringLiteral("undone"));
  ASSERT_TRUE(redo());
  expectFill(true, "after Redo");
  shot(QStringLiteral("redone"));
  EXPECT_TRUE(messagesShown().isEmpty()) << messagesShown().join(QStringLiteral(" | ")).toStdString();
}

}  // namespace
