// widgets_screenshot OUTPUT.png [grid]: shows a panel of the kit (or, with "grid", a
// populated browser grid) on the display it is given and writes what the screen shows of
// the window to OUTPUT.png. Run by the screenshot test on a private X server; exits 0 when
// the file was written.
#include "ScreenshotGrid.h"
#include "ScreenshotPanel.h"

#include <ZRWidgets/MavrelApplication.h>

#include <QEvent>
#include <functional>
#include <QScreen>
#include <QTimer>

// Leak reports left to their owners: fontconfig keeps its configuration for the whole
// process, and the D-Bus library keeps the session connection the X platform's theme opens;
// neither is freed before exit, by design.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }

namespace {

// Grabs the window from the screen once it has been exposed and painted, and once
// `ready` says its content has arrived.
class Grabber : public QObject {
 public:
  Grabber(QWidget* panel, QString output, std::function<bool()> ready = {})
      : mPanel(panel), mOutput(std::move(output)), mReady(std::move(ready)) {}
  int result = 1;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == mPanel && event->type() == QEvent::Paint && !mScheduled) {
      mScheduled = true;
      QTimer::singleShot(0, this, [this] { grabWhenReady(); });
    }
    return false;
  }

 private:
  void grabWhenReady() {
    QCoreApplication::processEvents();
    if (mReady && !mReady()) {
      // The thumbnails are still being made: look again shortly.
      QTimer::singleShot(20, this, [this] { grabWhenReady(); });
      return;
    }
    mPanel->repaint();
    QCoreApplication::processEvents();
    QScreen* screen = mPanel->screen();
    const QPixmap shot = screen ? screen->grabWindow(mPanel->winId()) : QPixmap();
    result = (!shot.isNull() && shot.save(mOutput, "PNG")) ? 0 : 1;
    QCoreApplication::quit();
  }

  QWidget* mPanel;
  QString mOutput;
  std::function<bool()> mReady;
  bool mScheduled = false;
};

}  // namespace

int main(int argc, char** argv) {
  const bool grid = argc == 3 && QByteArray(argv[2]) == "grid";
  if (argc != 2 && !grid) return 2;
  MavrelApplication app(argc, argv);
  QWidget* panel = nullptr;
  std::function<bool()> ready;
  if (grid) {
    auto* shown = new widgetstest::ScreenshotGrid();
    ready = [shown] { return shown->ready(); };
    panel = shown;
  } else {
    panel = widgetstest::MakeScreenshotPanel();
  }
  Grabber grabber(panel, QString::fromLocal8Bit(argv[1]), ready);
  panel->installEventFilter(&grabber);
  panel->show();
  if (grid) static_cast<widgetstest::ScreenshotGrid*>(panel)->populate();
  // A display that never paints the window ends the program instead of leaving it waiting.
  QTimer::singleShot(30000, &app, &QCoreApplication::quit);
  app.exec();
  delete panel;
  return grabber.result;
}
