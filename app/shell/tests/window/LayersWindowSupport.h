// What the Layers window tests share: a photo of two regions written for the test, the
// photo opened in the Layers module through File > Open as a user opens it, the tool well's
// buttons and the options bar the well shows, the preview's canvas points found on the
// screen, and the pixels of the target layer and of its masks, read to measure what a tool
// did.
#pragma once

#include "WindowTest.h"
#include "KLAppServices.h"

#include "KLDoc.h"
#include "KLDocMgr.h"
#include "KLLayer.h"
#include "KLMask.h"

#include <HBX/HBXToolManager.h>
#include <HBX/HBXUndoStack.h>
#include <ZRDocument/ZRLayer.h>
#include <ZRQtBase/ZRQtImageUtils.h>
#include <ZRWidgets/MavrelModuleButton.h>
#include <ZRWidgets/MavrelPreviewWidget.h>
#include <ZRWidgets/MavrelToolButton.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QStackedWidget>
#include <QtTest/QTest>

#include <cmath>

namespace layerswin {

// A 1200 x 800 photo: the left half red, the right half blue, a small white spot in the red
// half at (300, 400) and a darker red disc (an eye's pupil) at (450, 250).
inline QImage twoRegionPhoto() {
  QImage image(1200, 800, QImage::Format_RGB32);
  image.fill(QColor(200, 60, 50));
  QPainter p(&image);
  p.fillRect(600, 0, 600, 800, QColor(40, 70, 190));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(250, 250, 250));
  p.drawEllipse(QPoint(300, 400), 12, 12);
  p.setBrush(QColor(230, 20, 30));
  p.drawEllipse(QPoint(450, 250), 18, 18);
  return image;
}

// The photo in the test's Pictures folder; its path.
inline QString writePhoto(const QString& name = QStringLiteral("Two.png"), const QImage& image = twoRegionPhoto()) {
  const QString pictures = wintest::homePath(QStringLiteral("Pictures"));
  QDir().mkpath(pictures);
  const QString path = pictures + QLatin1Char('/') + name;
  return image.save(path) ? path : QString();
}

// Without a window manager nobody hands the main window the keyboard back when a window
// over it (the welcome window, a dialog) closes, as a click into it would: the window is
// activated (what a window manager's focus change does), so that keys reach its focus
// widget and its shortcuts.
inline void activateMainWindow() {
  QMainWindow* main = wintest::find<QMainWindow>();
  if (main == nullptr) return;
  main->activateWindow();
  if (!wintest::waitUntil([main] { return QApplication::activeWindow() == main; }, 2000))
    QApplication::setActiveWindow(main);
}

// The welcome window of a first start, closed with its own Close button as a user does.
inline void closeWelcome() {
  wintest::waitUntil(
      [] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
          if (!top->isVisible() || top == QApplication::activeModalWidget() || qobject_cast<QMainWindow*>(top)) continue;
          if (QAbstractButton* close = wintest::button(QStringLiteral("Close"), top)) {
            wintest::click(close);
            return true;
          }
        }
        return false;
      },
      3000);
  wintest::settle(100);
  activateMainWindow();
}

inline MavrelModuleButton* moduleButton(const QString& name) {
  return wintest::find<MavrelModuleButton>([&](MavrelModuleButton* button) {
    QString text = button->text();
    text.remove(QLatin1Char('&'));
    return text.compare(name, Qt::CaseInsensitive) == 0;
  });
}

inline KLDoc* currentDoc() { return wintest::services().docMgr().current(); }

// The Layers module entered with its module button, then the photo opened with File >
// Open: the chooser's name field takes the path once its folder has loaded (typed earlier
// it is cleared as the folder appears). The open document, or null (a failure added).
inline KLDoc* openInLayers(const QString& path) {
  MavrelModuleButton* layers = moduleButton(QStringLiteral("Layers"));
  if (layers == nullptr) {
    ADD_FAILURE() << "no Layers module button";
    return nullptr;
  }
  wintest::click(layers);
  wintest::settle(1000);
  wintest::whenModal([path](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    auto* field = dialog != nullptr ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
    if (field == nullptr) return false;
    wintest::settle(1500);
    wintest::typeInto(field, path, true);
    return true;
  });
  if (!wintest::menu({QStringLiteral("File"), QStringLiteral("Open")})) return nullptr;
  if (!wintest::waitUntil([] { return currentDoc() != nullptr && currentDoc()->GetTargetLayer() != nullptr; }, 60000)) {
    ADD_FAILURE() << "the photo did not open in Layers";
    return nullptr;
  }
  wintest::settle(1500);
  activateMainWindow();
  return currentDoc();
}

// A key as it reaches the widget holding the keyboard focus: the application's focus
// widget, or the one the main window keeps for when it is active (under Xvfb without a
// window manager the window is not always reported active, yet its focus widget is what
// a key typed into it reaches). Shortcuts go first, as in wintest::key.
inline void key(int keyCode, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* target = QApplication::focusWidget();
  if (target == nullptr)
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* main = qobject_cast<QMainWindow*>(top); main != nullptr && main->isVisible() && main->focusWidget())
        target = main->focusWidget();
  if (target == nullptr || QApplication::activeModalWidget() != nullptr) {
    wintest::key(keyCode, modifiers);
    return;
  }
  QTest::keyClick(target, static_cast<Qt::Key>(keyCode), modifiers);
}

// The Layers preview of the current document.
inline MavrelPreviewWidget* preview() {
  KLDoc* doc = currentDoc();
  return doc != nullptr ? doc->previewWidget() : nullptr;
}

// Where a canvas point (document pixels) stands in the preview's own coordinates, from
// the preview's mapping of two of its points (the view neither turns nor shears).
inline QPoint onScreen(QPointF canvas) {
  MavrelPreviewWidget* view = preview();
  if (view == nullptr) return {};
  const ZRPointF a = view->localToCanvasPoint(ZRPointF{0, 0});
  const ZRPointF b = view->localToCanvasPoint(ZRPointF{100, 100});
  const double sx = (b.x - a.x) / 100.0, sy = (b.y - a.y) / 100.0;
  if (sx == 0 || sy == 0) return {};
  return QPoint(static_cast<int>(std::lround((canvas.x() - a.x) / sx)),
                static_cast<int>(std::lround((canvas.y() - a.y) / sy)));
}

// A tool button of the well by its remembered name ("ButtonMaskingBrushTool").
inline MavrelToolButton* toolButton(const QString& name) {
  return qobject_cast<MavrelToolButton*>(wintest::named(name));
}

// The options bar the well shows, or null.
inline QWidget* shownBar() {
  auto* stack = wintest::find<QStackedWidget>(
      [](QStackedWidget* s) { return s->objectName() == QStringLiteral("ToolOptions"); });
  return stack != nullptr ? stack->currentWidget() : nullptr;
}

inline QString toolName(KLDoc* doc) {
  const HBXPreviewerToolName id = doc != nullptr ? doc->toolManager()->CurrentToolName() : 0;
  const char chars[5] = {char(id >> 24), char(id >> 16), char(id >> 8), char(id), 0};
  return QString::fromLatin1(chars);
}

// The pixels of the target layer's image, of one of its masks (a null image without that
// mask), and how many pixels two such images differ in by more than `tolerance` in any
// channel (every pixel when the sizes differ).
inline QImage layerPixels(KLDoc* doc) {
  KLLayer* layer = doc != nullptr ? doc->GetTargetLayer() : nullptr;
  if (layer == nullptr) return {};
  return ZRQtImageUtils::createQImageFromZRImage(ZRLayerGetImage(layer->GetLayerRef())).convertToFormat(QImage::Format_ARGB32);
}

inline QImage maskPixels(KLDoc* doc, KLMaskType type = kKLMaskTypeBrush) {
  KLLayer* layer = doc != nullptr ? doc->GetTargetLayer() : nullptr;
  KLMask* mask = layer != nullptr ? layer->GetMaskWithType(type) : nullptr;
  if (mask == nullptr || mask->getMaskImage() == nullptr) return {};
  return ZRQtImageUtils::createQImageFromZRImage(mask->getMaskImage()).convertToFormat(QImage::Format_ARGB32);
}

// What the brush mask does to the layer: its pixels, or all-showing (white) over the layer
// without one, so that a mask made and taken back measures the same as none.
inline QImage maskEffect(KLDoc* doc) {
  QImage mask = maskPixels(doc);
  if (!mask.isNull()) return mask;
  const QImage layer = layerPixels(doc);
  if (layer.isNull()) return {};
  QImage white(layer.size(), QImage::Format_ARGB32);
  white.fill(Qt::white);
  return white;
}

inline qint64 differingPixels(const QImage& a, const QImage& b, int tolerance = 2) {
  if (a.size() != b.size()) return qint64(std::max(a.width() * a.height(), b.width() * b.height())) + 1;
  qint64 count = 0;
  for (int y = 0; y < a.height(); ++y) {
    const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x)
      if (std::abs(qRed(pa[x]) - qRed(pb[x])) > tolerance || std::abs(qGreen(pa[x]) - qGreen(pb[x])) > tolerance ||
          std::abs(qBlue(pa[x]) - qBlue(pb[x])) > tolerance || std::abs(qAlpha(pa[x]) - qAlpha(pb[x])) > tolerance)
        ++count;
  }
  return count;
}

}  // namespace layerswin
