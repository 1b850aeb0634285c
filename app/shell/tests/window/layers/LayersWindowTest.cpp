/*
 * Drives the Layers module of the running program as a user would and reads the outcome back as
 * numbers a test can compare. Two free functions write layered PSD fixtures, one through the
 * program's own document library and one through a Python script. The test class starts the
 * program, answers its dialogs, picks tools and sends strokes, with positions given in image
 * pixels and turned into widget points by onCanvas. Results come from the canvas as shown on
 * screen, from the document's layer and mask pixels held as Plane values, and from a saved PSD
 * that psd-tools reads in a separate process. Answers to a dialog are registered before the action
 * that opens it.
 */
#include "LayersWindowTest.h"
#include "KLAppServices.h"

#include "KLDoc.h"
#include "KLDocMgr.h"
#include "KLLayer.h"
#include "KLLayersTreeModel.h"
#include "KLLayersTreeView.h"
#include "KLMainWindow.h"
#include "KLPreviewWidget.h"
#include "KLQuickMaskOptionsBar.h"
#include "ZRTestPaths.h"

#include <HBX/HBXToolManager.h>
#include <ZRCore/ZRImage.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRDocument/ZRLayer.h>
#include <ZREffects/ZREffectsKernels.h>
#include <ZRImaging/ZRPreviewMask.h>
#include <ZRImaging/ZRPreviewView.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelToolButton.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProcess>
#include <QtTest/QTest>

#include <algorithm>
#include <cmath>

namespace wintest {

namespace {

constexpr const char* kLayersModule = "com.mavrelsoftware.hbx.kestinlayersplugin";

// The overlap of two rectangles. When they do not meet, the size is held at zero instead of going
// negative: x 10 width 5 against x 20 width 10 gives left 20 and right 15, so a width of 0, and a
// loop over the result does nothing.
ZRRect clipped(ZRRect a, ZRRect b) {
  const int32_t left = std::max(a.x, b.x), top = std::max(a.y, b.y);
  const int32_t right = std::min(a.x + a.width, b.x + b.width), bottom = std::min(a.y + a.height, b.y + b.height);
  return ZRRect{left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

// The document lends a layer's (or mask's) pixels at the layer's own origin: they are read
// there, and the plane is then placed where the layer lies on the canvas.
void place(KLDoc* doc, int32_t layerID, Plane& plane) {
  // Only the position may change here. Plane::at uses the width of the bounds as its row length,
  // so bounds of another size would no longer fit the values already read; such a plane keeps the
  // bounds it came with.
  const ZRRect layer = doc->layerBounds(layerID);
  if (layer.width == plane.bounds.width && layer.height == plane.bounds.height) plane.bounds = layer;
}

// Runs a Python script with the arguments; empty when it ended well, else the end of what
// it wrote to its error stream.
QString runPython(const char* script, QStringList arguments) {
  // The script goes in first and -c is then put before it, which leaves -c, script, arguments.
  // Python sets sys.argv[0] to "-c", so the script finds the caller's first argument at
  // sys.argv[1].
  arguments.prepend(QString::fromLatin1(script));
  arguments.prepend(QStringLiteral("-c"));
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"), arguments);
  // False both when two minutes have passed and when the interpreter could not be started at all,
  // so this message covers either case.
  if (!python.waitForFinished(120000)) return QStringLiteral("python3 did not finish");
  if (python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
    // The checking script ends through sys.exit with a text, which Python writes to the error
    // stream with exit code 1. The tail is kept because a traceback names its exception last.
    const QString error = QString::fromUtf8(python.readAllStandardError()).trimmed();
    return error.isEmpty() ? QStringLiteral("python3 failed") : error.right(900);
  }
  return {};
}

// The saved file against itself and against the samples of the view (see the header).
constexpr const char* kCheckSavedPsd = R"(
import sys
import numpy as np
from psd_tools import PSDImage
path, width, height, samples = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
psd = PSDImage.open(path)
problems = []
if psd.size != (width, height):
    problems.append('the canvas is %s, not %s' % (psd.size, (width, height)))
for layer in psd:
    if not layer.has_mask():
        continue
    mask = layer.mask
    if mask.width > 0 and mask.height > 0 and mask.bbox != layer.bbox:
        problems.append('the mask of %r lies at %s, the layer at %s' % (layer.name, mask.bbox, layer.bbox))
composite = np.asarray(psd.composite(force=True).convert('RGBA')).astype(int)
stored = psd.topil()
merged = np.asarray(stored.convert('RGBA')).astype(int)
if merged.shape != composite.shape:
    problems.append('the merged image is %s, the layers %s' % (merged.shape, composite.shape))
else:
    # psd-tools' own blending leaves an opaque pile of layers a step short of 255.
    opaque = composite[:, :, 3] >= 250
    worst = np.abs(merged[:, :, :3] - composite[:, :, :3]).max(axis=2)
    wrong = opaque & (worst > 4)
    if stored.mode == 'RGBA':
        wrong |= (composite[:, :, 3] <= 4) & (merged[:, :, 3] > 4)
    if wrong.any():
        ys, xs = np.nonzero(wrong)
        y, x = ys[0], xs[0]
        problems.append('the merged image differs from the layers\' composite in %d pixels within (%d, %d) - (%d, %d), '
                        'first at (%d, %d): %s for %s' % (wrong.sum(), xs.min(), ys.min(), xs.max(), ys.max(), x, y,
                                                          list(merged[y, x]), list(composite[y, x])))
used, differing, first = 0, 0, None
for line in open(samples):
    x, y, r, g, b = map(int, line.split())
    if not (0 <= x < width and 0 <= y < height) or composite[y, x, 3] < 250:
        continue
    around = composite[max(0, y - 3):y + 4, max(0, x - 3):x + 4, :3]
    if (around.max(axis=(0, 1)) - around.min(axis=(0, 1))).max() > 6:
        continue
    used += 1
    if max(abs(r - composite[y, x, 0]), abs(g - composite[y, x, 1]), abs(b - composite[y, x, 2])) > 16:
        differing += 1
        if first is None:
            first = (x, y, (r, g, b), list(composite[y, x, :3]))
if used < 20:
    problems.append('only %d samples of the view could be compared' % used)
elif differing > used // 50:
    problems.append('the view differs from the layers\' composite at %d of %d samples, first at (%d, %d): '
                    'shown %s for %s' % ((differing, used) + first))
if problems:
    sys.exit('; '.join(problems))
)";

}  // namespace

// Describes the scene in files for a Python writer: a PNG per layer, a grey PNG per mask, and a
// JSON file that names them with their positions. They stand beside the PSD and carry its name, so
// "a.psd" gives "a.psd.layer0.png", "a.psd.mask0.png" and "a.psd.json", and they stay there
// afterwards. False as soon as one of them cannot be written.
bool writeScriptedPsd(const QString& path, int width, int height, const std::vector<ScriptedLayer>& layers) {
  QJsonArray list;
  for (size_t i = 0; i < layers.size(); ++i) {
    const QString png = QStringLiteral("%1.layer%2.png").arg(path).arg(i);
    if (!layers[i].pixels.convertToFormat(QImage::Format_ARGB32).save(png)) return false;
    QJsonObject layer{{QStringLiteral("name"), layers[i].name},
                      {QStringLiteral("png"), png},
                      {QStringLiteral("x"), layers[i].at.x()},
                      {QStringLiteral("y"), layers[i].at.y()}};
    // The condition tests whether the optional holds a mask, not what the mask contains. A layer
    // without one gets no "mask" key at all.
    if (const std::optional<ScriptedMask>& mask = layers[i].mask) {
      const QString grey = QStringLiteral("%1.mask%2.png").arg(path).arg(i);
      if (!mask->values.convertToFormat(QImage::Format_Grayscale8).save(grey)) return false;
      layer.insert(QStringLiteral("mask"), QJsonObject{{QStringLiteral("png"), grey},
                                                       {QStringLiteral("x"), mask->at.x()},
                                                       {QStringLiteral("y"), mask->at.y()},
                                                       {QStringLiteral("background"), mask->background}});
    }
    list.append(layer);
  }
  const QString scenePath = path + QStringLiteral(".json");
  QFile scene(scenePath);
  const QByteArray json = QJsonDocument(QJsonObject{{QStringLiteral("path"), path},
                                                    {QStringLiteral("width"), width},
                                                    {QStringLiteral("height"), height},
                                                    {QStringLiteral("layers"), list}})
                              .toJson();
  if (!scene.open(QIODevice::WriteOnly) || scene.write(json) != json.size()) return false;
  // Closing writes out what is still buffered; the script opens this file from another process and
  // has to find it complete.
  scene.close();
  // The one writer of the tests' own fixtures, which reads each back with psd-tools.
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"),
               {QString::fromUtf8(zrTestPath("KL_LAYERED_PSD")), QStringLiteral("scene"), scenePath});
  const bool written = python.waitForFinished(120000) && python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
  if (!written)
    ADD_FAILURE() << "the fixture was not written: " << QString::fromUtf8(python.readAllStandardError()).right(900).toStdString();
  return written;
}

// Builds the document in memory through the document library and has that library save it. Every
// way out after the document exists passes the release at the end, which is why a failure inside
// the loop breaks instead of returning.
bool writeLayeredPsd(const QString& path, int width, int height, const std::vector<FixtureLayer>& layers) {
  __ZRDoc* doc = ZRDocCreateWithParams(ZRRect{0, 0, width, height}, kZRColorSpaceRGB, 8, 3, 1, 72.0, 72.0);
  if (doc == nullptr) return false;
  ZRDocSetOriginalDepth(doc, 8);
  bool ok = true;
  for (const FixtureLayer& wanted : layers) {
    // A width of zero or less stands for a layer as large as the canvas; the height is not looked
    // at for this.
    const ZRRect bounds = wanted.bounds.width > 0 ? wanted.bounds : ZRRect{0, 0, width, height};
    const QByteArray utf8 = wanted.name.toUtf8();
    CFStringRef name = CFStringCreateWithCString(nullptr, utf8.constData(), kCFStringEncodingUTF8);
    __ZRLayer* layer = ZRDocAddLayerParams(doc, name, bounds, false, 1, 0, -1);
    // The name comes from a Create call, so this function owns it and gives it back once the layer
    // has been made, whether or not that succeeded.
    CFRelease(name);
    __ZRImage* image = nullptr;
    if (layer == nullptr || ZRImageCreateWithParams2(bounds, 8, 4, kZRColorSpaceRGB, 1, kZRImageDataSourceTiled, &image) != 0) {
      ok = false;
      break;
    }
    std::vector<float> rgba(size_t(bounds.width) * bounds.height * 4);
    for (int y = 0; y < bounds.height; ++y)
      for (int x = 0; x < bounds.width; ++x) {
        // The callback is asked in canvas coordinates, while the buffer counts from the layer's
        // corner: for a layer at x 100, the first column asks for pixel 100 and stores it at 0.
        const Rgba c = wanted.pixel(bounds.x + x, bounds.y + y);
        // Four floats a pixel, rows without padding: in a layer 10 wide, x 3 of row 2 starts at (2
        // * 10 + 3) * 4 = 92. The cast to size_t comes before the multiplication, so a large layer
        // does not overflow int.
        float* p = &rgba[(size_t(y) * bounds.width + x) * 4];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = c.a;
      }
    // The row step is counted in floats, not bytes. A failed write does not end the loop, but it
    // leaves ok false, so the document is not saved.
    ok &= zreffects::writePixelsRGBA(image, 4, zreffects::FloatView{rgba.data(), bounds, 4, int64_t{bounds.width} * 4}) == 0;
    ZRLayerSetImage(layer, image);
    // Gives up the reference this function got from creating the image; the layer was handed the
    // image just before.
    ZRImageRelease(image);
    ZRLayerSetOpacity(layer, 255);
  }
  if (ok) {
    const QByteArray utf8 = path.toUtf8();
    CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(utf8.constData()),
                                                           utf8.size(), false);
    ok = ZRImageFormatSaveDoc(url, kZRImageFormatPSD, nullptr, doc, nullptr) == 0;
    CFRelease(url);
  }
  ZRDocRelease(doc);
  return ok;
}

// Takes canvas coordinates and gives -1 for a point outside the plane or a plane number too high,
// a value no ordinary pixel has. With bounds at (10, 20), 4 wide and 4 planes, at(11, 21, 2) reads
// value (1 * 4 + 1) * 4 + 2 = 22.
float Plane::at(int x, int y, int p) const {
  if (x < bounds.x || y < bounds.y || x >= bounds.x + bounds.width || y >= bounds.y + bounds.height || p >= planes)
    return -1;
  return values[(size_t(y - bounds.y) * bounds.width + (x - bounds.x)) * planes + p];
}

// Averages the part of the area that lies on the plane, so an area reaching over the edge is not
// pulled down by the -1 that at gives out there. No overlap gives -1 rather than a division by
// zero.
double Plane::mean(ZRRect area, int p) const {
  const ZRRect inside = clipped(area, bounds);
  double sum = 0;
  int64_t count = 0;
  for (int y = inside.y; y < inside.y + inside.height; ++y)
    for (int x = inside.x; x < inside.x + inside.width; ++x) {
      sum += at(x, y, p);
      ++count;
    }
  return count > 0 ? sum / double(count) : -1;
}

// Launches straight into the Layers module and clears the welcome page away. No welcome page
// within five seconds counts as success and returns without activating the main window; a page
// that shows but does not go away counts as failure.
bool LayersWindowTest::startInLayers() {
  if (!launch({QStringLiteral("--plugin=%1").arg(QLatin1String(kLayersModule))})) return false;
  // The welcome page shows over a fresh start; a user closes it.
  if (!waitUntil([] { return find<QDialog>([](QDialog* d) { return d->windowTitle().startsWith(QStringLiteral("Welcome")); }) != nullptr; },
                 5000))
    return true;
  QDialog* welcome = find<QDialog>([](QDialog* d) { return d->windowTitle().startsWith(QStringLiteral("Welcome")); });
  if (QAbstractButton* close = button(QStringLiteral("Close"), welcome)) click(close);
  if (!waitUntil([welcome] { return !welcome->isVisible(); }, 5000)) return false;
  // The main window takes the keyboard again, as a window manager gives it back when a
  // window over it closes; its shortcuts (the tool keys among them) need it active.
  return activateMainWindow();
}

// Activation is a request that the window system answers later, so the state is polled after
// asking. False when the window is still not active after five seconds.
bool LayersWindowTest::activateMainWindow() {
  if (QApplication::activeWindow() == window()) return true;
  window()->activateWindow();
  return waitUntil([this] { return QApplication::activeWindow() == window(); }, 5000);
}

// Tool keys are shortcuts of the main window, hence the activation first. Its result is not looked
// at: the key is sent even when the window did not become active.
void LayersWindowTest::press(int keyCode, Qt::KeyboardModifiers modifiers) {
  activateMainWindow();
  key(keyCode, modifiers);
  settle(200);
}

// Call this before the menu item that opens the chooser. The path is captured by value because the
// handler runs after this function has returned. It answers false until a file dialog with a
// visible name field is there, and true once the path is typed. The field is found by the object
// name Qt gives it in its own dialog, so a native system dialog would not be recognised.
void LayersWindowTest::answerFileChooser(const QString& path) {
  whenModal([path](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (dialog == nullptr) return false;
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (field == nullptr || !field->isVisible()) return false;
    // The chooser lists its folder after it shows; a path typed before that is taken for a
    // completion of the listing.
    settle(300);
    typeInto(field, path, true);
    return true;
  });
}

KLDoc* LayersWindowTest::openWithFileMenu(const QString& path) {
  // Remembered so that the wait can tell the new document from the one already open. Opening a
  // file that leaves the same document current would run into the timeout and give nullptr.
  KLDoc* before = doc();
  answerFileChooser(path);
  if (!menu({QStringLiteral("File"), QStringLiteral("Open")})) return nullptr;
  const bool opened = waitUntil(
      [&] {
        // A changed current document is not enough. The canvas has to be visible and the layers
        // list has to have as many rows as the document has layers, or a test could click a row
        // that is not there yet.
        KLDoc* now = doc();
        return now != nullptr && now != before && canvas() != nullptr && canvas()->isVisible() &&
               listedNames().size() == now->layerCount();
      },
      30000);
  if (!opened) return nullptr;
  settle(500);
  activateMainWindow();
  return doc();
}

// Answers the dialog that asks how to take in a photo, by its New Photo button. Other modals, and
// this one while the button cannot be found, get false and are left untouched.
void LayersWindowTest::answerNewPhoto() {
  whenModal([](QWidget* modal) {
    QAbstractButton* newPhoto =
        modal->objectName() == QStringLiteral("KLSendToAddAsLayerDlg") ? button(QStringLiteral("New Photo"), modal) : nullptr;
    if (newPhoto != nullptr) click(newPhoto);
    return newPhoto != nullptr;
  });
}

// Give it a path where no file stands yet: the wait ends as soon as a non-empty file is found
// there, so an older file would end it at once. The pause afterwards leaves time for the rest of
// the save.
bool LayersWindowTest::saveAs(const QString& path) {
  answerFileChooser(path);
  if (!menu({QStringLiteral("File"), QStringLiteral("Save As")})) return false;
  const bool saved = waitUntil([&] { return QFile::exists(path) && QFile(path).size() > 0; }, 30000);
  settle(500);
  return saved;
}

// Picks the Quick Mask tool and then the Subject box in its options bar. The tool comes first
// because the bar is looked up once the tool is current. True means the box was clicked; its state
// afterwards is not checked.
bool LayersWindowTest::chooseQuickMaskBox() {
  if (!chooseTool(QStringLiteral("ButtonQuickMaskTool"))) return false;
  auto* bar = find<KLQuickMaskOptionsBar>();
  QAbstractButton* box = bar != nullptr ? button(QStringLiteral("Subject"), bar) : nullptr;
  if (box == nullptr) return false;
  // Registered before the click, since a modal warning would open during it. If no warning comes,
  // the function still returns true.
  whenModal([](QWidget* modal) {
    if (modal->objectName() != QStringLiteral("KLQuickMaskWarningDlg")) return false;
    QAbstractButton* ok = button(QStringLiteral("OK"), modal);
    if (ok != nullptr) click(ok);
    return ok != nullptr;
  });
  click(box);
  settle(300);
  return true;
}

KLDoc* LayersWindowTest::doc() const { return wintest::services().docMgr().current(); }

// Null when no document is open, when its preview is of another class, or when the preview is
// hidden. The stroke and click functions then do nothing.
KLPreviewWidget* LayersWindowTest::canvas() const {
  KLDoc* current = doc();
  auto* widget = current != nullptr ? qobject_cast<KLPreviewWidget*>(current->previewWidget()) : nullptr;
  return widget != nullptr && widget->isVisible() ? widget : nullptr;
}

// Turns a point in image pixels into a widget point. The view answers in device pixels while Qt's
// mouse events use logical ones, so the result is divided by the screen's ratio: at ratio 2, a
// local x of 300 becomes 150. Without a canvas the answer is (0, 0), which looks like a real
// point, so callers that need to know check canvas() themselves.
QPoint LayersWindowTest::onCanvas(QPointF image) const {
  KLPreviewWidget* widget = canvas();
  if (widget == nullptr) return {};
  ZRPointF local{0, 0};
  ZRPreviewViewCanvasToLocalPoint(widget->imagingViewRef(), ZRPointF{float(image.x()), float(image.y())}, &local);
  const qreal ratio = widget->devicePixelRatioF();
  return QPoint(int(std::lround(local.x / ratio)), int(std::lround(local.y / ratio)));
}

// Presses at the first point, moves through the others in straight lines and releases where the
// last move ended. A single point gives a press and release in place.
void LayersWindowTest::strokeOnCanvas(const std::vector<QPointF>& points, Qt::KeyboardModifiers modifiers,
                                      int stepsBetween) {
  KLPreviewWidget* widget = canvas();
  if (widget == nullptr || points.empty()) return;
  const QPoint first = onCanvas(points.front());
  QTest::mouseMove(widget, first);
  QTest::mousePress(widget, Qt::LeftButton, modifiers, first);
  QPoint last = first;
  for (size_t i = 1; i < points.size(); ++i) {
    const QPoint from = onCanvas(points[i - 1]), to = onCanvas(points[i]);
    for (int s = 1; s <= stepsBetween; ++s) {
      // Counting from 1 up to stepsBetween leaves out the start, which has already been sent, and
      // ends exactly on the target. From x 100 to 112 in 4 steps the moves go to 103, 106, 109 and
      // 112.
      last = from + (to - from) * s / stepsBetween;
      // Built by hand because QTest::mouseMove takes no modifiers, and the move has to say that
      // the left button is held. Marking it spontaneous makes it look like an event from the
      // window system.
      QMouseEvent move(QEvent::MouseMove, last, widget->mapToGlobal(last), Qt::NoButton, Qt::LeftButton, modifiers);
      QSpontaneKeyEvent::setSpontaneous(&move);
      QApplication::sendEvent(widget, &move);
      // Lets the program handle pending work between moves, so the stroke arrives as a series and
      // not as one burst.
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
  }
  QTest::mouseRelease(widget, Qt::LeftButton, modifiers, last);
  settle(300);
}

void LayersWindowTest::clickOnCanvas(QPointF image, Qt::KeyboardModifiers modifiers) {
  KLPreviewWidget* widget = canvas();
  if (widget == nullptr) return;
  const QPoint at = onCanvas(image);
  QTest::mouseMove(widget, at);
  QTest::mouseClick(widget, Qt::LeftButton, modifiers, at);
  settle(300);
}

QImage LayersWindowTest::canvasOnScreen() const { return screenOf(canvas()); }

// The far corner is the first point past the area, but QRect's two-corner constructor includes its
// second corner, so one is taken off. Corners (10, 10) and (60, 40) give a rectangle of 50 by 30.
QRect LayersWindowTest::onScreen(ZRRect image) const {
  const QPoint a = onCanvas(QPointF(image.x, image.y));
  const QPoint b = onCanvas(QPointF(image.x + image.width, image.y + image.height));
  return QRect(a, b - QPoint(1, 1)).normalized();
}

// The margin takes 6 widget pixels off the width and the height, so choose an area that is clearly
// larger than that on screen at the current zoom.
double LayersWindowTest::canvasLuminance(ZRRect image) const {
  // A margin keeps the edges (and the brush outline there) out of the measure.
  const QRect area = onScreen(image).adjusted(3, 3, -3, -3);
  return meanLuminance(canvasOnScreen(), area);
}

// Returns the last luminance measured, not whether it came close enough. The caller compares it
// again, and a failed expectation then shows the real number. After a timeout this is simply the
// latest reading.
double LayersWindowTest::waitForCanvasNear(ZRRect image, double wanted, double tolerance, int milliseconds) const {
  double now = canvasLuminance(image);
  waitUntil(
      [&] {
        now = canvasLuminance(image);
        return std::abs(now - wanted) <= tolerance;
      },
      milliseconds);
  return now;
}

double LayersWindowTest::waitForCanvasChange(ZRRect image, double before, double by, int milliseconds) const {
  double now = canvasLuminance(image);
  waitUntil(
      [&] {
        now = canvasLuminance(image);
        // The change has to be larger than the given amount, in either direction: with 100 before
        // and 5 asked for, 105 keeps waiting while 106 or 94 ends it.
        return std::abs(now - before) > by;
      },
      milliseconds);
  return now;
}

MavrelToolButton* LayersWindowTest::toolButton(const QString& objectName) const {
  return find<MavrelToolButton>([&](MavrelToolButton* b) { return b->objectName() == objectName; });
}

// Clicks the tool's button, then waits for the current document's tool manager to report the ID
// the button carries as a property. Without an open document the wait runs out and the answer is
// false.
bool LayersWindowTest::chooseTool(const QString& objectName) {
  MavrelToolButton* tool = toolButton(objectName);
  if (tool == nullptr) {
    ADD_FAILURE() << "no tool button " << objectName.toStdString();
    return false;
  }
  click(tool);
  const uint wanted = tool->property("klToolID").toUInt();
  return waitUntil(
      [&] {
        KLDoc* current = doc();
        HBXToolManager* tools = current != nullptr ? current->toolManager() : nullptr;
        return tools != nullptr && uint(tools->CurrentToolName()) == wanted;
      },
      5000);
}

KLLayersTreeView* LayersWindowTest::layersList() const { return find<KLLayersTreeView>(); }

// The rectangle is in the coordinates of the list's viewport, so a click meant for the row has to
// be sent there.
QRect LayersWindowTest::rowRect(int row) const {
  KLLayersTreeView* list = layersList();
  if (list == nullptr || list->model() == nullptr) return {};
  return list->visualRect(list->model()->index(row, 0));
}

// Reads the top-level rows from the model, so rows scrolled out of sight count too.
// openWithFileMenu relies on this to compare the count with the document's layers.
QStringList LayersWindowTest::listedNames() const {
  QStringList names;
  KLLayersTreeView* list = layersList();
  if (list == nullptr || list->model() == nullptr) return names;
  for (int row = 0; row < list->model()->rowCount(); ++row)
    names << list->model()->index(row, 0).data(Qt::DisplayRole).toString();
  return names;
}

int LayersWindowTest::layerCount() const { return doc() != nullptr ? doc()->layerCount() : 0; }

// The layer's pixels as four floats each, or a plane without values when there is no such layer or
// the read fails. The image is borrowed from the document for reading and is therefore not
// released here, unlike the copy in maskOfType.
Plane LayersWindowTest::layerPixels(int index) const {
  Plane out;
  KLDoc* current = doc();
  KLLayer* layer = current != nullptr ? current->GetLayerAtIndex(index) : nullptr;
  __ZRImage* image = nullptr;
  if (layer == nullptr || current->layerPixels(layer->GetLayerID(), 0, kHBXPixelOptionRead, image) != 0 || image == nullptr)
    return out;
  out.bounds = ZRImageGetBounds(image);
  out.planes = 4;
  out.values.resize(size_t(out.bounds.width) * out.bounds.height * 4);
  if (zreffects::readPixelsRGBA(image, ZRImageGetNumPlanes(image),
                                zreffects::FloatView{out.values.data(), out.bounds, 4, int64_t{out.bounds.width} * 4}) != 0)
    out.values.clear();
  // Has to follow the read: the view handed to the reader used the image's own bounds, and moving
  // them earlier would ask for pixels where the image has none.
  place(current, layer->GetLayerID(), out);
  return out;
}

Plane LayersWindowTest::brushMask(int index) const { return maskOfType(index, 0); }

Plane LayersWindowTest::maskOfType(int index, int type) const {
  Plane out;
  KLDoc* current = doc();
  KLLayer* layer = current != nullptr ? current->GetLayerAtIndex(index) : nullptr;
  if (layer == nullptr) return out;
  // A negative ID means the layer has no mask of this type, and the plane comes back without
  // values.
  const int32_t id = current->maskWithType(layer->GetLayerID(), type);
  __ZRImage* mask = nullptr;
  if (id < 0 || current->maskPixels(layer->GetLayerID(), id, 0, kHBXPixelOptionCopy, mask) != 0 || mask == nullptr)
    return out;
  // The conversion rewrites the image in place. That is why the mask was asked for as a copy: on
  // the document's own pixels, reading a mask would change it.
  if (current->isTrimask(layer->GetLayerID(), id)) ZRPreviewMaskConvertTrimaskMaskImageToNormal(mask);
  out.bounds = ZRImageGetBounds(mask);
  out.planes = 1;
  out.values.resize(size_t(out.bounds.width) * out.bounds.height);
  if (zreffects::readPixels(mask, zreffects::FloatView{out.values.data(), out.bounds, 1, out.bounds.width}) != 0)
    out.values.clear();
  ZRImageRelease(mask);
  place(current, layer->GetLayerID(), out);
  return out;
}

// Compares a saved PSD layer by layer with the open document: names, rectangles, colours and
// masks. An empty string means they agree; otherwise it holds the first difference found. A
// document has to be open, as its canvas size is read without a check.
QString LayersWindowTest::psdDiffersFromDocument(const QString& path) const {
  // Each layer as 8-bit bytes of its own rectangle: RGB pixels, and the mask when it has one.
  const auto bytes = [](const Plane& plane, int keep) {
    QByteArray out;
    // Keeps the first planes of each pixel and drops the rest: with 4 planes and 3 to keep, values
    // 0, 1 and 2 go out and value 3, the alpha, is skipped. Values are clamped before scaling, so
    // 1.2 becomes 255 and does not wrap around in a byte.
    for (size_t i = 0; i < plane.values.size(); ++i)
      if (int(i % size_t(plane.planes)) < keep)
        out.append(char(std::lround(std::clamp(plane.values[i], 0.0f, 1.0f) * 255.0f)));
    return out;
  };
  const auto write = [](const QString& file, const QByteArray& data) {
    QFile out(file);
    return out.open(QIODevice::WriteOnly) && out.write(data) == data.size();
  };
  const ZRSize canvasSize = doc()->GetCanvasSize();
  // The empty second entry holds the place of the script, which is filled in below once the
  // layers' arguments have been added.
  QStringList arguments{QStringLiteral("-c"), QString(), path, QString::number(canvasSize.width),
                        QString::number(canvasSize.height)};
  // Runs from the last index down because psd-tools lists layers from the bottom up, and the
  // script compares the names in order.
  for (int index = layerCount() - 1; index >= 0; --index) {
    const Plane pixels = layerPixels(index), mask = brushMask(index);
    if (pixels.empty()) return QStringLiteral("layer %1 has no pixels").arg(index);
    // The script compares mask bytes over the layer's own rectangle, so a mask of another size or
    // place could not be matched byte for byte.
    if (!mask.empty() && (mask.bounds.x != pixels.bounds.x || mask.bounds.y != pixels.bounds.y ||
                          mask.bounds.width != pixels.bounds.width || mask.bounds.height != pixels.bounds.height))
      return QStringLiteral("the mask of layer %1 does not cover the layer").arg(index);
    const QString stem = homePath(QStringLiteral("psd-check-%1").arg(index));
    if (!write(stem + QStringLiteral(".rgb"), bytes(pixels, 3)) ||
        (!mask.empty() && !write(stem + QStringLiteral(".mask"), bytes(mask, 1))))
      return QStringLiteral("cannot write %1").arg(stem);
    KLLayer* layer = doc()->GetLayerAtIndex(index);
    // Four arguments a layer: name, rectangle, colour file, mask file. A layer without a mask
    // still adds an empty fourth one, because the script picks the fields by taking every fourth
    // argument and would otherwise slip out of step.
    arguments << ZRQtStringUtils::createQStringFromCFStringRef(layer->LayerName())
              << QStringLiteral("%1,%2,%3,%4").arg(pixels.bounds.x).arg(pixels.bounds.y).arg(pixels.bounds.width).arg(pixels.bounds.height)
              << stem + QStringLiteral(".rgb") << (mask.empty() ? QString() : stem + QStringLiteral(".mask"));
  }
  // Colours and mask values may differ by one level, which leaves room for rounding. The PSD may
  // store a mask smaller than its layer, so the script pastes it onto a full-size picture filled
  // with the mask's background value before comparing. A failed assert ends Python with a non-zero
  // code, and its text becomes the returned message.
  arguments[1] = QStringLiteral(
      "import sys\n"
      "from PIL import Image\n"
      "from psd_tools import PSDImage\n"
      "path, size, wanted = sys.argv[1], tuple(map(int, sys.argv[2:4])), sys.argv[4:]\n"
      "psd = PSDImage.open(path)\n"
      "assert psd.size == size, ('canvas', psd.size)\n"
      "layers = list(psd)\n"
      "names = [l.name for l in layers]\n"
      "assert names == wanted[0::4], names\n"
      "def worst(a, b):\n"
      "    assert len(a) == len(b), (len(a), len(b))\n"
      "    return max(abs(x - y) for x, y in zip(a, b))\n"
      "for layer, name, rect, rgb, mask in zip(layers, wanted[0::4], wanted[1::4], wanted[2::4], wanted[3::4]):\n"
      "    x, y, w, h = map(int, rect.split(','))\n"
      "    assert (layer.left, layer.top, layer.width, layer.height) == (x, y, w, h), (name, 'at', layer.bbox)\n"
      "    d = worst(layer.topil().convert('RGB').tobytes(), open(rgb, 'rb').read())\n"
      "    assert d <= 1, (name, 'pixels', d)\n"
      "    assert layer.has_mask() == bool(mask), (name, 'has mask', layer.has_mask())\n"
      "    if not mask:\n"
      "        continue\n"
      "    m = layer.mask\n"
      "    full = Image.new('L', (w, h), m.background_color)\n"
      "    if m.topil() is not None:\n"
      "        full.paste(m.topil(), (m.left - x, m.top - y))\n"
      "    d = worst(full.tobytes(), open(mask, 'rb').read())\n"
      "    assert d <= 1, (name, 'mask', d, 'mask at', m.bbox)\n"
      "print('ok', names)\n");
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"), arguments);
  if (!python.waitForFinished(120000)) return QStringLiteral("psd-tools did not finish");
  if (python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
    return QString::fromUtf8(python.readAllStandardError()).right(600);
  return {};
}

// Samples a grid over the canvas, starting half a step in: a step of 20 on 100 pixels takes 10,
// 30, 50, 70 and 90. The step has to be positive or the loops do not advance. The screen is
// captured once, so the samples come from the same picture.
std::vector<ViewSample> LayersWindowTest::viewSamples(int step) const {
  std::vector<ViewSample> samples;
  const QImage shown = canvasOnScreen();
  const ZRSize size = doc() != nullptr ? doc()->GetCanvasSize() : ZRSize{0, 0};
  for (int y = step / 2; y < size.height; y += step)
    for (int x = step / 2; x < size.width; x += step) {
      // The added half aims at the middle of the image pixel, away from the border with its
      // neighbour. Points scrolled or zoomed out of the view are left out, so the result can be
      // shorter than the grid.
      const QPoint at = onCanvas(QPointF(x + 0.5, y + 0.5));
      if (shown.rect().contains(at)) samples.push_back(ViewSample{x, y, shown.pixel(at)});
    }
  return samples;
}

// Hands the samples to the checking script as lines of "x y r g b". The script skips samples where
// the composite varies by more than 6 levels within 3 pixels around, as scaling blurs such spots.
// It wants at least 20 usable samples and lets one in fifty be off by more than 16 levels: of 120
// samples, 2 may differ and 3 are reported.
QString LayersWindowTest::savedPsdDisagrees(const QString& path, int width, int height,
                                            const std::vector<ViewSample>& view) const {
  const QString samplesPath = path + QStringLiteral(".view.txt");
  QFile samples(samplesPath);
  if (!samples.open(QIODevice::WriteOnly | QIODevice::Text)) return QStringLiteral("cannot write ") + samplesPath;
  for (const ViewSample& sample : view)
    samples.write(QStringLiteral("%1 %2 %3 %4 %5\n")
                      .arg(sample.x)
                      .arg(sample.y)
                      .arg(qRed(sample.shown))
                      .arg(qGreen(sample.shown))
                      .arg(qBlue(sample.shown))
                      .toLatin1());
  // The script reads this file by name while the QFile object still exists, so the buffered lines
  // have to be written out first.
  samples.close();
  return runPython(kCheckSavedPsd, {path, QString::number(width), QString::number(height), samplesPath});
}

// Undo and redo do not wait for the document or the canvas after the menu call; a test that
// measures next does its own waiting, for instance with waitForCanvasNear.
bool LayersWindowTest::undo() { return menu({QStringLiteral("Edit"), QStringLiteral("Undo")}); }
bool LayersWindowTest::redo() { return menu({QStringLiteral("Edit"), QStringLiteral("Redo")}); }

}  // namespace wintest
