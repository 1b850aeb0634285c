// What the Layers window tests share: layered PSD fixtures written with the document
// library's own writer, the program started in the Layers module, a file opened through
// File > Open and its chooser, the canvas (the old previewer) with image points mapped to
// the widget's points for presses and drags, the tool well's buttons, the Layers pane's
// rows, and what a user gets measured: the pixels of a layer or of its mask as the open
// document holds them, and what the X server shows of the canvas.
//
// Everything the tests do goes through the window's input path; the document is only read.
#pragma once

#include "WindowTest.h"

#include <ZRCore/ZRGeometry.h>

#include <QImage>
#include <QPointF>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class KLDoc;
class KLLayersTreeView;
class KLPreviewWidget;
class MavrelToolButton;

namespace wintest {

// A colour of a fixture layer, 0 .. 1 per component.
struct Rgba {
  float r = 0, g = 0, b = 0, a = 1;
};

// A layer of a fixture document: its name, its bounds (empty: the whole canvas) and its
// colour at each canvas pixel.
struct FixtureLayer {
  QString name;
  std::function<Rgba(int x, int y)> pixel;
  ZRRect bounds{0, 0, 0, 0};
};

// Writes an 8-bit RGB PSD of the size with the layers, top first, at 72 pixels per inch.
bool writeLayeredPsd(const QString& path, int width, int height, const std::vector<FixtureLayer>& layers);

// A mask of a fixture layer with a rectangle of its own: its values (grey, any size), where
// their top left lies on the canvas, and its value outside them (0 hides, 255 shows).
struct ScriptedMask {
  QImage values;
  QPoint at;
  int background = 0;
};
// A layer of a fixture written by the tests' own script (layered_psd.py), not by the
// program's writer: its name, its pixels (unpremultiplied, any size), where their top left
// lies on the canvas (negative when the layer reaches beyond the canvas's top or left edge)
// and its mask, if it has one.
struct ScriptedLayer {
  QString name;
  QImage pixels;
  QPoint at;
  std::optional<ScriptedMask> mask{};
};
// Writes an 8-bit RGB PSD of the size with the layers, top first, and with its merged
// image (the layers composited through their masks by PIL), by layered_psd.py, which
// psd-tools reads back; the layers must cover the whole canvas with opaque pixels. True when
// it was written and read.
bool writeScriptedPsd(const QString& path, int width, int height, const std::vector<ScriptedLayer>& layers);

// What the view shows at a canvas pixel.
struct ViewSample {
  int x = 0, y = 0;
  QRgb shown = 0;
};

// A layer's pixels or a mask's values as the document holds them, 0 .. 1.
struct Plane {
  ZRRect bounds{0, 0, 0, 0};
  int planes = 0;  // 4 for a layer (RGBA), 1 for a mask
  std::vector<float> values;

  bool empty() const { return values.empty(); }
  // The value of plane `p` at canvas pixel (x, y); -1 outside the bounds.
  float at(int x, int y, int p = 0) const;
  // The mean of plane `p` over a canvas rectangle (clipped to the bounds).
  double mean(ZRRect area, int p = 0) const;
};

class LayersWindowTest : public WindowTest {
 protected:
  // The program started in the Layers module with fresh settings, its welcome page closed.
  bool startInLayers();
  // Answers the next file chooser (open or save) by typing the path into its name field.
  void answerFileChooser(const QString& path);
  // Opens the file with File > Open, typing its path into the chooser; the document once it
  // is current with its layers listed (null when it did not open in time).
  KLDoc* openWithFileMenu(const QString& path);
  // With a photo already open, the next one opened comes as a photo of its own: the
  // add-as-layer question that File > Open asks then is answered "New Photo".
  void answerNewPhoto();
  // File > Save As to a new file in the test's home; true once the file is written.
  bool saveAs(const QString& path);

  // The main window takes the keyboard back, as a window manager gives it back when a
  // window over it closes (the private X server has no window manager): its shortcuts,
  // the tool keys among them, act only while it is active.
  bool activateMainWindow();
  // A key pressed in the main window (made active first, as a user clicks into it).
  void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

  // The current document (read only).
  KLDoc* doc() const;
  // The canvas of the current document.
  KLPreviewWidget* canvas() const;
  // The widget point that shows the image (canvas) point.
  QPoint onCanvas(QPointF image) const;
  // A press at the first point, moves through the others, a release at the last, on the
  // canvas in image coordinates.
  void strokeOnCanvas(const std::vector<QPointF>& points, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                      int stepsBetween = 6);
  // A click on the canvas at an image point.
  void clickOnCanvas(QPointF image, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  // What the X server shows of the canvas, and the part of it that shows an image rectangle.
  QImage canvasOnScreen() const;
  QRect onScreen(ZRRect image) const;
  // Waits until what the canvas shows of the image rectangle changes from `before` by more
  // than `by` in mean luminance (or the time is up); answers the last mean.
  double waitForCanvasChange(ZRRect image, double before, double by = 10, int milliseconds = 10000) const;
  // Waits until it comes within `tolerance` of `wanted` (or the time is up); the last mean.
  double waitForCanvasNear(ZRRect image, double wanted, double tolerance = 10, int milliseconds = 10000) const;
  double canvasLuminance(ZRRect image) const;

  // The tool well's button with the object name (the well names its buttons after the tool).
  MavrelToolButton* toolButton(const QString& objectName) const;
  // Clicks the button of a tool and waits until its tool is current.
  bool chooseTool(const QString& objectName);
  // The quick mask's box part chosen from its bar ("Subject"), its warning that the box
  // resets the brush mask answered OK; false without the bar or the button.
  bool chooseQuickMaskBox();

  // The Layers pane's list and the rectangle of a row's visibility check box and name.
  KLLayersTreeView* layersList() const;
  QRect rowRect(int row) const;
  QStringList listedNames() const;

  // Pixels of the layer at an index (top first), and the values of its brush mask (a
  // three-valued mask made plain); empty when there is none.
  Plane layerPixels(int index) const;
  Plane brushMask(int index) const;
  // The values of its mask of a type (0 brush, 1 bug), as the document holds them.
  Plane maskOfType(int index, int type) const;
  int layerCount() const;

  // Reads the PSD at `path` with python3-psd-tools and compares it with the open document:
  // the layers bottom first with their names and rectangles on the canvas, their pixels,
  // and each brush mask placed where the file puts it (its own rectangle, its background
  // colour around it) against the document's mask over the layer. Empty when they agree,
  // else what differs.
  QString psdDiffersFromDocument(const QString& path) const;

  // What the X server shows of the canvas at every `step`th canvas pixel.
  std::vector<ViewSample> viewSamples(int step = 6) const;
  // Reads the PSD at `path` with python3-psd-tools and checks the file on its own terms and
  // against the view: its canvas has the size; every layer mask lies where its layer lies;
  // the merged image it stores is the composite psd-tools makes of its layers (where that
  // is opaque, and transparent where that is); and the samples of the view show that
  // composite wherever it is opaque and flat around them. Empty when all agree, else what
  // differs.
  QString savedPsdDisagrees(const QString& path, int width, int height, const std::vector<ViewSample>& view) const;

  // Edit > Undo and Edit > Redo from the menu bar.
  bool undo();
  bool redo();
};

}  // namespace wintest
