// widgets_screenshot OUTPUT.png: shows a panel of the kit on the display it is given and
// writes what the screen shows of the panel's window to OUTPUT.png. Run by the screenshot
// test on a private X server; exits 0 when the file was written.
#include "ScreenshotPanel.h"

#include <ZRWidgets/MavrelApplication.h>

#include <QScreen>
#include <QTimer>
#include <QWindow>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  MavrelApplication app(argc, argv);
  const QString output = QString::fromLocal8Bit(argv[1]);
  QWidget* panel = widgetstest::MakeScreenshotPanel();
  panel->show();
  int result = 1;
  // Grab once the window is exposed and painted: the first pass of the loop after showing.
  QObject::connect(panel->windowHandle(), &QWindow::visibleChanged, panel, [] {});
  QTimer::singleShot(0, panel, [&] {
    panel->repaint();
    QCoreApplication::processEvents();
    QScreen* screen = panel->screen();
    const QPixmap shot = screen ? screen->grabWindow(panel->winId()) : QPixmap();
    result = (!shot.isNull() && shot.save(output, "PNG")) ? 0 : 1;
    app.quit();
  });
  app.exec();
  delete panel;
  return result;
}
