/*
 * Drives the running program through its window as a user would and measures what came of it. A
 * test starts in the Layers module, opens a file through the chooser, then clicks or drags at
 * image points that are mapped to widget points. Results are read two ways: as float planes copied
 * from the open document, and as the luminance of what the screen shows. Chooser and dialog
 * answers are registered before the click or menu that brings the dialog up. Most actions end in a
 * bounded wait, so a false, a null or a last measured value is how a timeout reaches the test.
 */
#include "LayersWindowTest.h"

#include "KLDoc.h"
#include "KLDocMgr.h"
#include "KLLayer.h"
#include "KLLayersTreeModel.h"
#include "KLLayersTreeView.h"
#include "KLMainWindow.h"
#include "KLPreviewWidget.h"
#include "KLQuickMaskOptionsBar.h"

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
#include <QLineEdit>
#include <QMouseEvent>
#include <QProcess>
#include <QtTest/QTest>

#include <algorithm>
#include <cmath>

namespace wintest {

namespace {

constexpr const char* kLayersModule = "com.mavrelsoftware.hbx.kestinlayersplugin";

// The part two rectangles share. Rectangles that do not meet get a size of 0 rather than a
// negative one: {0, 0, 10, 10} and {20, 0, 5, 5} give left 20 and right 10, so width 0, and a loop
// over the result does nothing.
ZRRect clipped(ZRRect a, ZRRect b) {
  const int32_t left = std::max(a.x, b.x), top = std::max(a.y, b.y);
  const int32_t right = std::min(a.x + a.width, b.x + b.width), bottom = std::min(a.y + a.height, b.y + b.height);
  return ZRRect{left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

// The document lends a layer's (or mask's) pixels at the layer's own origin: they are read
// there, and the plane is then placed where the layer lies on the canvas.
void place(KLDoc* doc, int32_t layerID, Plane& plane) {
  const ZRRect layer = doc->layerBounds(layerID);
  // Only a plane of the layer's own size is moved. One of another size keeps the bounds its image
  // reported, since the layer's rectangle would no longer match the row length of its values.
  if (layer.width == plane.bounds.width && layer.height == plane.bounds.height) plane.bounds = layer;
}

}  // namespace

// Builds the document in memory, one layer per fixture entry, and saves it as PSD. A layer that
// cannot be made stops the loop; failed pixel writes are remembered in ok. Either way nothing is
// saved, the document is still released and the answer is false.
bool writeLayeredPsd(const QString& path, int width, int height, const std::vector<FixtureLayer>& layers) {
  __ZRDoc* doc = ZRDocCreateWithParams(ZRRect{0, 0, width, height}, kZRColorSpaceRGB, 8, 3, 1, 72.0, 72.0);
  if (doc == nullptr) return false;
  ZRDocSetOriginalDepth(doc, 8);
  bool ok = true;
  for (const FixtureLayer& wanted : layers) {
    // The width alone decides: the default bounds {0, 0, 0, 0} on a 600 x 400 canvas become {0, 0,
    // 600, 400}.
    const ZRRect bounds = wanted.bounds.width > 0 ? wanted.bounds : ZRRect{0, 0, width, height};
    const QByteArray utf8 = wanted.name.toUtf8();
    CFStringRef name = CFStringCreateWithCString(nullptr, utf8.constData(), kCFStringEncodingUTF8);
    __ZRLayer* layer = ZRDocAddLayerParams(doc, name, bounds, false, 1, 0, -1);
    CFRelease(name);
    __ZRImage* image = nullptr;
    if (layer == nullptr || ZRImageCreateWithParams2(bounds, 8, 4, kZRColorSpaceRGB, 1, kZRImageDataSourceTiled, &image) != 0) {
      ok = false;
      break;
    }
    // One float per component, rows packed without gaps. The size_t cast comes first so that the
    // whole product is computed in the wider type.
    std::vector<float> rgba(size_t(bounds.width) * bounds.height * 4);
    for (int y = 0; y < bounds.height; ++y)
      for (int x = 0; x < bounds.width; ++x) {
        // The fixture's colour function is asked in canvas coordinates, while the buffer counts
        // from the layer's corner: for bounds starting at (60, 50), the buffer's first pixel asks
        // for pixel(60, 50).
        const Rgba c = wanted.pixel(bounds.x + x, bounds.y + y);
        float* p = &rgba[(size_t(y) * bounds.width + x) * 4];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = c.a;
      }
    // The last argument is the row step counted in floats, width times 4 components. The &= lets
    // the remaining layers go on after a failed write while keeping the failure.
    ok &= zreffects::writePixelsRGBA(image, 4, zreffects::FloatView{rgba.data(), bounds, 4, int64_t{bounds.width} * 4}) == 0;
    ZRLayerSetImage(layer, image);
    ZRImageRelease(image);
    ZRLayerSetOpacity(layer, 255);
  }
  if (ok) {
    const QByteArray utf8 = path.toUtf8();
    // The length is that of the UTF-8 bytes, not of the QString's characters, which differ once
    // the path holds a non-ASCII letter.
    CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(utf8.constData()),
                                                           utf8.size(), false);
    ok = ZRImageFormatSaveDoc(url, kZRImageFormatPSD, nullptr, doc, nullptr) == 0;
    CFRelease(url);
  }
  ZRDocRelease(doc);
  return ok;
}

// Values lie row by row with a pixel's planes side by side. With bounds {60, 50, 260, 180} and 4
// planes, at(62, 51, 1) reads index (1 * 260 + 2) * 4 + 1 = 1049. A default Plane has no area, so
// every point answers -1, which no value in 0 .. 1 can be mistaken for.
float Plane::at(int x, int y, int p) const {
  if (x < bounds.x || y < bounds.y || x >= bounds.x + bounds.width || y >= bounds.y + bounds.height || p >= planes)
    return -1;
  return values[(size_t(y - bounds.y) * bounds.width + (x - bounds.x)) * planes + p];
}

// The area is clipped first, so the -1 that at() gives outside the bounds never enters the sum. An
// area that misses the plane altogether has no pixels to count and answers -1.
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

// A welcome page that does not appear within 5 seconds is no failure: the start counts as done and
// the window is not activated here. When it does appear, it must vanish and the main window must
// become active for a true answer.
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

bool LayersWindowTest::activateMainWindow() {
  if (QApplication::activeWindow() == window()) return true;
  window()->activateWindow();
  return waitUntil([this] { return QApplication::activeWindow() == window(); }, 5000);
}

// The key is sent even when activation timed out; the result is not looked at here.
void LayersWindowTest::press(int keyCode, Qt::KeyboardModifiers modifiers) {
  activateMainWindow();
  key(keyCode, modifiers);
  settle(200);
}

// Call this before the menu entry that opens the chooser, as openWithFileMenu and saveAs do. The
// handler answers false for a modal that is not a file chooser or whose name field is not showing
// yet, and true once the path is typed. It holds its own copy of the path.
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
  // Remembered so that a document already open is not taken for the new one. If the file were
  // added to that document as a layer, the pointer would stay the same and the wait would run out;
  // with a photo open, call answerNewPhoto first.
  KLDoc* before = doc();
  answerFileChooser(path);
  if (!menu({QStringLiteral("File"), QStringLiteral("Open")})) return nullptr;
  const bool opened = waitUntil(
      [&] {
        KLDoc* now = doc();
        // The document can be current before the pane has caught up, so the list must also show as
        // many rows as there are layers.
        return now != nullptr && now != before && canvas() != nullptr && canvas()->isVisible() &&
               listedNames().size() == now->layerCount();
      },
      30000);
  if (!opened) return nullptr;
  settle(500);
  activateMainWindow();
  return doc();
}

void LayersWindowTest::answerNewPhoto() {
  whenModal([](QWidget* modal) {
    QAbstractButton* newPhoto =
        modal->objectName() == QStringLiteral("KLSendToAddAsLayerDlg") ? button(QStringLiteral("New Photo"), modal) : nullptr;
    if (newPhoto != nullptr) click(newPhoto);
    return newPhoto != nullptr;
  });
}

bool LayersWindowTest::saveAs(const QString& path) {
  answerFileChooser(path);
  if (!menu({QStringLiteral("File"), QStringLiteral("Save As")})) return false;
  // Any non-empty file at the path ends the wait, so the path must be a new one: an older file
  // there would satisfy it at once.
  const bool saved = waitUntil([&] { return QFile::exists(path) && QFile(path).size() > 0; }, 30000);
  settle(500);
  return saved;
}

bool LayersWindowTest::chooseQuickMaskBox() {
  if (!chooseTool(QStringLiteral("ButtonQuickMaskTool"))) return false;
  auto* bar = find<KLQuickMaskOptionsBar>();
  QAbstractButton* box = bar != nullptr ? button(QStringLiteral("Subject"), bar) : nullptr;
  if (box == nullptr) return false;
  // Registered before the click below, because the warning comes up in answer to that click.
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

KLDoc* LayersWindowTest::doc() const { return KLDocMgr::sharedInstance()->current(); }

KLPreviewWidget* LayersWindowTest::canvas() const {
  KLDoc* current = doc();
  auto* widget = current != nullptr ? qobject_cast<KLPreviewWidget*>(current->previewWidget()) : nullptr;
  // A preview that exists but is hidden counts as no canvas, so the strokes and clicks below do
  // nothing then.
  return widget != nullptr && widget->isVisible() ? widget : nullptr;
}

QPoint LayersWindowTest::onCanvas(QPointF image) const {
  KLPreviewWidget* widget = canvas();
  if (widget == nullptr) return {};
  ZRPointF local{0, 0};
  ZRPreviewViewCanvasToLocalPoint(widget->imagingViewRef(), ZRPointF{float(image.x()), float(image.y())}, &local);
  // The view answers in device pixels, while Qt's mouse events use logical points. At a ratio of
  // 2, a local x of 301 becomes 150.5 and rounds to 151.
  const qreal ratio = widget->devicePixelRatioF();
  return QPoint(int(std::lround(local.x / ratio)), int(std::lround(local.y / ratio)));
}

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
      // Each step is worked out from the segment's start, so rounding does not add up and the last
      // step lands exactly on the next point: from 0 to 20 in 6 steps gives 3, 7, 10, 13, 17, 20.
      // With stepsBetween 0 no move is sent and the release falls on the first point.
      last = from + (to - from) * s / stepsBetween;
      // Built by hand because QTest::mouseMove takes no modifiers. No button changes during a
      // move, hence NoButton, while the left one is reported as held.
      QMouseEvent move(QEvent::MouseMove, last, widget->mapToGlobal(last), Qt::NoButton, Qt::LeftButton, modifiers);
      QSpontaneKeyEvent::setSpontaneous(&move);
      QApplication::sendEvent(widget, &move);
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

QRect LayersWindowTest::onScreen(ZRRect image) const {
  const QPoint a = onCanvas(QPointF(image.x, image.y));
  const QPoint b = onCanvas(QPointF(image.x + image.width, image.y + image.height));
  // QRect's second corner is inclusive, so the far edge is pulled in by one: edges at 0 and 50
  // give points 0 to 49, a width of 50.
  return QRect(a, b - QPoint(1, 1)).normalized();
}

double LayersWindowTest::canvasLuminance(ZRRect image) const {
  // A margin keeps the edges (and the brush outline there) out of the measure.
  const QRect area = onScreen(image).adjusted(3, 3, -3, -3);
  return meanLuminance(canvasOnScreen(), area);
}

// A timeout is not reported as such: the last luminance measured is returned, and the caller
// compares it with the wanted value again.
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
        // The change must exceed `by`, in either direction: with 100 before and 10 allowed, 110
        // keeps waiting and 89 ends it.
        return std::abs(now - before) > by;
      },
      milliseconds);
  return now;
}

MavrelToolButton* LayersWindowTest::toolButton(const QString& objectName) const {
  return find<MavrelToolButton>([&](MavrelToolButton* b) { return b->objectName() == objectName; });
}

bool LayersWindowTest::chooseTool(const QString& objectName) {
  MavrelToolButton* tool = toolButton(objectName);
  if (tool == nullptr) {
    ADD_FAILURE() << "no tool button " << objectName.toStdString();
    return false;
  }
  click(tool);
  // The button carries its tool's ID as a property. Comparing it with the tool manager's current
  // tool shows that the click took effect in the document, not just on the button.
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

QRect LayersWindowTest::rowRect(int row) const {
  KLLayersTreeView* list = layersList();
  if (list == nullptr || list->model() == nullptr) return {};
  return list->visualRect(list->model()->index(row, 0));
}

QStringList LayersWindowTest::listedNames() const {
  QStringList names;
  KLLayersTreeView* list = layersList();
  if (list == nullptr || list->model() == nullptr) return names;
  for (int row = 0; row < list->model()->rowCount(); ++row)
    names << list->model()->index(row, 0).data(Qt::DisplayRole).toString();
  return names;
}

int LayersWindowTest::layerCount() const { return doc() != nullptr ? doc()->layerCount() : 0; }

Plane LayersWindowTest::layerPixels(int index) const {
  Plane out;
  KLDoc* current = doc();
  KLLayer* layer = current != nullptr ? current->GetLayerAtIndex(index) : nullptr;
  __ZRImage* image = nullptr;
  // The image is opened for reading and stays the document's, so it is not released here, unlike
  // the mask copy in maskOfType.
  if (layer == nullptr || current->layerPixels(layer->GetLayerID(), 0, kHBXPixelOptionRead, image) != 0 || image == nullptr)
    return out;
  out.bounds = ZRImageGetBounds(image);
  out.planes = 4;
  out.values.resize(size_t(out.bounds.width) * out.bounds.height * 4);
  if (zreffects::readPixelsRGBA(image, ZRImageGetNumPlanes(image),
                                zreffects::FloatView{out.values.data(), out.bounds, 4, int64_t{out.bounds.width} * 4}) != 0)
    out.values.clear();
  // Placed only after reading, since the read above needs the bounds in the image's own
  // coordinates.
  place(current, layer->GetLayerID(), out);
  return out;
}

Plane LayersWindowTest::brushMask(int index) const { return maskOfType(index, 0); }

Plane LayersWindowTest::maskOfType(int index, int type) const {
  Plane out;
  KLDoc* current = doc();
  KLLayer* layer = current != nullptr ? current->GetLayerAtIndex(index) : nullptr;
  if (layer == nullptr) return out;
  const int32_t id = current->maskWithType(layer->GetLayerID(), type);
  __ZRImage* mask = nullptr;
  if (id < 0 || current->maskPixels(layer->GetLayerID(), id, 0, kHBXPixelOptionCopy, mask) != 0 || mask == nullptr)
    return out;
  // The conversion rewrites the mask in place. That is why a copy was asked for above: on the
  // document's own pixels, measuring would change what is measured.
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

QString LayersWindowTest::psdDiffersFromDocument(const QString& path) const {
  // Each layer as 8-bit bytes of its own rectangle: RGB pixels, and the mask when it has one.
  const auto bytes = [](const Plane& plane, int keep) {
    QByteArray out;
    // Keeps the first `keep` planes of each pixel. With 4 planes and keep 3, indexes 0, 1 and 2 go
    // in, 3 (alpha) is dropped and 4 starts the next pixel. A value of 0.5 becomes 127.5 and
    // rounds to 128.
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
  // The empty second entry is the script's place, filled in below. Python puts what follows the
  // script into sys.argv from index 1, so the path is argv[1], the size argv[2:4] and the layers
  // start at argv[4].
  QStringList arguments{QStringLiteral("-c"), QString(), path, QString::number(canvasSize.width),
                        QString::number(canvasSize.height)};
  // The document counts layers from the top and psd-tools lists them from the bottom, so the loop
  // runs backwards to give both the same order.
  for (int index = layerCount() - 1; index >= 0; --index) {
    const Plane pixels = layerPixels(index), mask = brushMask(index);
    if (pixels.empty()) return QStringLiteral("layer %1 has no pixels").arg(index);
    // The script compares mask bytes over the layer's rectangle, so a mask with other bounds could
    // not be matched byte for byte.
    if (!mask.empty() && (mask.bounds.x != pixels.bounds.x || mask.bounds.y != pixels.bounds.y ||
                          mask.bounds.width != pixels.bounds.width || mask.bounds.height != pixels.bounds.height))
      return QStringLiteral("the mask of layer %1 does not cover the layer").arg(index);
    const QString stem = homePath(QStringLiteral("psd-check-%1").arg(index));
    if (!write(stem + QStringLiteral(".rgb"), bytes(pixels, 3)) ||
        (!mask.empty() && !write(stem + QStringLiteral(".mask"), bytes(mask, 1))))
      return QStringLiteral("cannot write %1").arg(stem);
    KLLayer* layer = doc()->GetLayerAtIndex(index);
    // Exactly four arguments per layer, because the script picks them out with steps of 4. A layer
    // without a mask passes an empty string to keep its place, which Python reads as false.
    arguments << ZRQtStringUtils::createQStringFromCFStringRef(layer->LayerName())
              << QStringLiteral("%1,%2,%3,%4").arg(pixels.bounds.x).arg(pixels.bounds.y).arg(pixels.bounds.width).arg(pixels.bounds.height)
              << stem + QStringLiteral(".rgb") << (mask.empty() ? QString() : stem + QStringLiteral(".mask"));
  }
  // Names are compared before the per-layer loop, so a missing or extra layer fails there instead
  // of being cut off silently by zip. Pixels and masks may differ by 1 of 255, which leaves room
  // for rounding. The file's mask is pasted onto an image of its background colour, so a mask
  // stored with a smaller rectangle still compares over the whole layer.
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
  // A failed assertion ends the script with a traceback on standard error. Its message comes last,
  // so the end of the text is what is kept.
  if (python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
    return QString::fromUtf8(python.readAllStandardError()).right(600);
  return {};
}

bool LayersWindowTest::undo() { return menu({QStringLiteral("Edit"), QStringLiteral("Undo")}); }
bool LayersWindowTest::redo() { return menu({QStringLiteral("Edit"), QStringLiteral("Redo")}); }

}  // namespace wintest
