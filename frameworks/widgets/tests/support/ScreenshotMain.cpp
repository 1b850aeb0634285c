// widgets_screenshot OUTPUT.png: shows a panel of the kit on the display it is given and
// writes what the screen shows of the panel's window to OUTPUT.png. Run by the screenshot
// test on a private X server; exits 0 when the file was written.
#include "ScreenshotPanel.h"

#include <ZRWidgets/MavrelApplication.h>

#include <QEvent>
#include <QScreen>
#include <QTimer>

// Leak reports left to their owners: fontconfig keeps its configuration for the whole
// process, and the D-Bus library keeps the session connection the X platform's theme opens;
// neither is freed before exit, by design.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }

namespace {

// Grabs the window from the screen once it has been exposed and painted.
class Grabber : public QObject {
 public:
  Grabber(QWidget* panel, QString output) : mPanel(panel), mOutput(std::move(output)) {}
  int result = 1;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == mPanel && event->type() == QEvent::Paint && !mScheduled) {
      mScheduled = true;
      QTimer::singleShot(0, this, [this] {
        QCoreApplication::processEvents();
        QScreen* screen = mPanel->screen();
        const QPixmap shot = screen ? screen->grabWindow(mPanel->winId()) : QPixmap();
        result = (!shot.isNull() && shot.save(mOutput, "PNG")) ? 0 : 1;
        QCoreApplication::quit();
      });
    }
    return false;
  }

 private:
  QWidget* mPanel;
  QString mOutput;
  bool mScheduled = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  MavrelApplication app(argc, argv);
  QWidget* panel = widgetstest::MakeScreenshotPanel();
  Grabber grabber(panel, QString::fromLocal8Bit(argv[1]));
  panel->installEventFilter(&grabber);
  panel->show();
  // A display that never paints the window ends the program instead of leaving it waiting.
  QTimer::singleShot(30000, &app, &QCoreApplication::quit);
  app.exec();
  delete panel;
  return grabber.result;
}
