// core_view_shot: shows a picture in a core view on the display it is given and writes
// what the view drew. Run by the view tests on a private X server.
//   core_view_shot exact OUTPUT.png EXPECTED.png
//     a known 64 x 64 picture at 100 %: OUTPUT is the view's frame buffer, EXPECTED the
//     picture's display-converted pixels; prints "photo x y width height", where the
//     picture lies in the frame buffer.
//   core_view_shot photo OUTPUT.png [PICTURE]
//     a photo (the file, else a made-up scene) at fit in a 640 x 480 window, with a round
//     brush outline over it; OUTPUT is what the screen shows of the window.
// Exits 0 when the files were written.
#include <ZRQtPixels/ZRCoreContext.h>
#include <ZRQtPixels/ZRCoreImage.h>
#include <ZRQtStack/ZRCoreStackCtrlr.h>
#include <ZRQtStack/ZRCoreStackImageParams.h>
#include <ZRQtView/ZRCoreView.h>
#include <ZRQtView/ZRCoreViewController.h>
#include <ZRQtView/ZRCoreViewOverlayRoundBrush.h>
#include <ZRQtView/ZRCoreViewRender.h>

#include <ZREffects/ZREffectsKernels.h>

#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRImage.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <vector>

// Leak reports left to their owners: fontconfig keeps its configuration for the whole
// process, the D-Bus library the session connection the X platform's theme opens, and
// Mesa its driver state; none is freed before exit, by design.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libGLX_mesa.so\nleak:swrast_dri.so\nleak:libLLVM\n";
}

namespace {

// 8-bit RGB pixels as a 16-bit photo (so the samples are exact), with the profile its
// values are in (null: working-space values).
__ZRImage* photoFrom(const QImage& picture) {
  const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
  __ZRImage* photo = nullptr;
  if (ZRImageCreateWithParams2({0, 0, rgb.width(), rgb.height()}, 16, 3, kZRColorSpaceRGB, 0, kZRImageDataSourceTiled,
                               &photo) != 0)
    return nullptr;
  std::vector<float> pixels(size_t(rgb.width()) * rgb.height() * 3);
  for (int y = 0; y < rgb.height(); ++y) {
    const uchar* line = rgb.constScanLine(y);
    for (int x = 0; x < rgb.width() * 3; ++x) pixels[size_t(y) * rgb.width() * 3 + x] = line[x] / 255.0f;
  }
  zreffects::FloatView view{pixels.data(), {0, 0, rgb.width(), rgb.height()}, 3, int64_t{rgb.width()} * 3};
  if (zreffects::writePixels(photo, view) != 0) {
    ZRImageRelease(photo);
    return nullptr;
  }
  return photo;
}

// A known picture: every pixel a different colour, with sharp edges that show any
// shift or blur.
QImage knownPicture() {
  QImage picture(64, 64, QImage::Format_RGB888);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      picture.setPixel(x, y, qRgb(x * 4, y * 4, ((x / 8 + y / 8) % 2) ? 230 : 20));
  return picture;
}

// A made-up scene: sky, sun, hills and a lake.
QImage madeUpScene() {
  QImage scene(1600, 1000, QImage::Format_RGB888);
  for (int y = 0; y < scene.height(); ++y)
    for (int x = 0; x < scene.width(); ++x) {
      const double sky = y / 1000.0;
      double r = 70 + 120 * sky, g = 120 + 90 * sky, b = 200 + 40 * sky;
      const double sun = std::hypot(x - 1150.0, y - 260.0);
      if (sun < 90) r = 255, g = 236, b = 170;
      const double hill = 620 + 90 * std::sin(x / 180.0) + 40 * std::sin(x / 53.0);
      if (y > hill) r = 40 + 30 * std::sin(x / 9.0), g = 110 + 40 * std::sin(y / 13.0), b = 50;
      if (y > 820) r = 40, g = 80 + 40 * std::sin((x + y) / 25.0), b = 150;
      scene.setPixel(x, y, qRgb(int(std::clamp(r, 0.0, 255.0)), int(std::clamp(g, 0.0, 255.0)), int(std::clamp(b, 0.0, 255.0))));
    }
  return scene;
}

// Runs the event loop until the controller's refined picture is shown and drawn.
bool waitForPicture(ZRCoreViewController* controller) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < 60000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (controller->pendingRenderCount() == 0 && controller->shownMagnification(0) > 0 &&
        !controller->shownIsStandIn(0))
      return true;
    QThread::msleep(2);
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  QApplication app(argc, argv);
  const QByteArray mode = argv[1];
  const QString output = QString::fromLocal8Bit(argv[2]);
  const bool exact = mode == "exact";
  if (exact && argc != 4) return 2;

  QImage picture = exact ? knownPicture() : QImage();
  if (!exact && argc > 3) picture = QImage(QString::fromLocal8Bit(argv[3]));
  if (!exact && picture.isNull()) picture = madeUpScene();
  __ZRImage* photo = photoFrom(picture);
  if (!photo) return 3;

  ZRCoreStackCtrlr* stack = new ZRCoreStackCtrlr();
  stack->setBaseImage(photo);
  stack->setOrigImageRectAt100(ZRRectF{0, 0, float(picture.width()), float(picture.height())});
  // The exact picture's samples are working-space values; a photo's are sRGB.
  __ZRColorProfile* srgb = exact ? nullptr : ZRColorProfileCreateStandard(kZRColorProfileSRGB);
  stack->setColorProfile(srgb);

  ZRCoreView* view = new ZRCoreView();
  view->resize(exact ? QSize(160, 120) : QSize(640, 480));
  ZRCoreViewController* controller = new ZRCoreViewController();
  view->setDelegate(controller);
  controller->setBackgroundColor(QColor(20, 20, 20));
  controller->setDataProvider(stack, true);
  if (exact) controller->setMagnification(1.0f);
  ZRCoreViewOverlayRoundBrush* brush = nullptr;
  if (!exact) {
    brush = new ZRCoreViewOverlayRoundBrush();
    brush->setFrame(ZRRectF{0, 0, 640, 480});
    brush->setRadii(40, 60);
    brush->setCenter(ZRPointF{420, 300});
    brush->setDrawingMode(ZRCoreViewOverlayRoundBrush::kPaintIn);
    controller->addToolLayer(brush);
  }
  view->show();

  int result = 4;
  if (waitForPicture(controller)) {
    view->repaint();
    QCoreApplication::processEvents();
    if (exact) {
      QImage expected;
      __ZRImage* rendered = nullptr;
      ZRCoreStackCreateImageParams params;
      ZRCoreImage* graph = nullptr;
      const ZRRectF placed = controller->photoRectInView();
      if (stack->createImage(params, graph) == 0) {
        ZRCoreContext context;
        if (context.render(graph, ZRRect{0, 0, 64, 64}, rendered) == 0 &&
            ZRCoreViewRender::convertToDisplay(rendered, expected) == 0) {
          const QImage frame = view->grabFramebuffer();
          if (frame.save(output, "PNG") && expected.save(QString::fromLocal8Bit(argv[3]), "PNG")) result = 0;
          std::printf("photo %d %d %d %d\n", int(placed.x), int(placed.y), int(placed.width), int(placed.height));
        }
        if (rendered) ZRImageRelease(rendered);
        graph->Release();
      }
    } else {
      QScreen* screen = view->screen();
      const QPixmap shot = screen ? screen->grabWindow(view->winId()) : QPixmap();
      if (!shot.isNull() && shot.save(output, "PNG")) result = 0;
    }
  }
  delete view;
  if (brush) brush->Release();
  controller->Release();
  stack->Release();
  if (srgb) ZRColorProfileRelease(srgb);
  ZRImageRelease(photo);
  return result;
}
