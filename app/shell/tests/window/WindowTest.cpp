/*
 * Drives the whole program inside the test process as a user would, on a virtual X display or a
 * named one. WindowTest::launch makes the one application object and shows its window; the free
 * functions then find widgets, send them synthetic input, walk menus and wait by turning the event
 * loop. A 50 ms timer watches for modal dialogs and offers each to the waiting handlers, so an
 * answer has to be registered with whenModal, or a helper built on it, before the action that
 * opens the dialog. Quitting runs the real event loop until it ends, and a further start needs a
 * child process, which runNextPhase makes.
 */
#include "WindowTest.h"

#include "KLApplication.h"
#include "KLMainWindow.h"
#include "KLPluginMgr.h"
#include "XvfbServer.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QSet>
#include <QTimer>
#include <QWindow>
#include <QtTest/QTest>

#include <cstdlib>
#include <vector>

namespace wintest {

namespace {

// What the process's one program run holds. The application object lives for the rest of
// the process once made: Qt allows one per process, and the program's services are made
// for one.
struct Program {
  // Null when ZR_TEST_DISPLAY names a display to use. Otherwise it is held here and not in launch,
  // because the server must outlive every window drawn on it.
  std::unique_ptr<zrtest::XvfbServer> display;
  // Stays set after a quit, which is how launch recognises a second start in the same process and
  // refuses it.
  KLApplication* app = nullptr;
  // True from a successful start until a quit begins, and cleared before the quit's loop runs, so
  // TearDown doesn't ask for a second quit.
  bool running = false;
  bool quitAsked = false;
};

Program& program() {
  static Program p;
  return p;
}

// Modal dialogs seen and the handlers waiting for one (see whenModal).
struct ModalWatch {
  // Null until an application object exists; being set also marks that the watch has started.
  QTimer* timer = nullptr;
  // Kept in the order given. One handler at most is used up in a tick, and one that declines a
  // dialog stays for a later tick or a later dialog.
  std::vector<std::function<bool(QWidget*)>> handlers;
  // Message boxes already written to `messages`. The watch looks every 50 ms, so without this set
  // a box open for one second would be noted about twenty times.
  QSet<QWidget*> recorded;
  QStringList messages;
  // A question nobody answers would hold the test in the dialog's loop until ctest's time
  // ends: after a while it fails the test and is closed with Escape.
  QPointer<QWidget> unanswered;
  // Counts from the tick that first saw `unanswered` without a taker, and starts afresh when
  // another dialog takes its place.
  QDeadlineTimer unansweredSince;
};

ModalWatch& watch() {
  static ModalWatch w;
  return w;
}

// Reduces a label to what a user reads, so tests can name entries without mnemonics, ellipses or
// shortcuts: "&Save As..." becomes "Save As", and "Close\tCtrl+W" becomes "Close". Letter case is
// kept.
QString plain(QString text) {
  text.remove(QLatin1Char('&'));
  text = text.trimmed();
  if (text.endsWith(QStringLiteral("..."))) text.chop(3);
  if (text.endsWith(QChar(0x2026))) text.chop(1);
  const int tab = text.indexOf(QLatin1Char('\t'));  // a shortcut shown after the text
  if (tab >= 0) text.truncate(tab);
  return text.trimmed();
}

void recordMessageBoxes() {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(top);
    if (box == nullptr || !box->isVisible() || watch().recorded.contains(box)) continue;
    watch().recorded.insert(box);
    // A later box may be made at the address of this one once it is gone.
    QObject::connect(box, &QObject::destroyed, [box] { watch().recorded.remove(box); });
    // One entry per box: title, text and, when there is some, the informative text, parted by line
    // breaks. Tests search these entries with contains(), so the title counts as part of the
    // message.
    QStringList parts{box->windowTitle(), box->text()};
    if (!box->informativeText().isEmpty()) parts.append(box->informativeText());
    watch().messages.append(parts.join(QLatin1Char('\n')));
  }
}

QString describe(QWidget* modal) {
  QStringList parts{QString::fromLatin1(modal->metaObject()->className()), modal->windowTitle()};
  if (auto* box = qobject_cast<QMessageBox*>(modal)) parts << box->text() << box->informativeText();
  return parts.join(QStringLiteral(" | "));
}

void watchUnanswered(QWidget* modal) {
  // Progress windows close by themselves; every other dialog (a message box, a chooser, a
  // note of the program's own such as "Open Files in Layers") waits for an answer, and one
  // nobody gives would hold the test until ctest's time ends.
  const bool question = qobject_cast<QDialog*>(modal) != nullptr && !modal->inherits("MavrelProgressBase");
  if (!question) return;
  // The first sight of a dialog only starts its time. Later ticks come back here with the same
  // dialog and go on to the expiry check below.
  if (watch().unanswered != modal) {
    watch().unanswered = modal;
    watch().unansweredSince = QDeadlineTimer(scaled(20000));
    return;
  }
  if (!watch().unansweredSince.hasExpired()) return;
  ADD_FAILURE() << "a dialog nobody answered: " << describe(modal).toStdString();
  // Forgetting the dialog gives it a fresh period if Escape doesn't close it, instead of a new
  // failure on each tick.
  watch().unanswered = nullptr;
  QTest::keyClick(modal, Qt::Key_Escape);
}

// One round of the watch. Boxes are recorded before a handler can close them, so messagesShown
// also knows those answered at once.
void tick() {
  recordMessageBoxes();
  QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr || !modal->isVisible()) return;
  if (watch().handlers.empty()) {
    watchUnanswered(modal);
    return;
  }
  // A handler may open another dialog (its own event loop) from inside this call.
  watch().timer->stop();
  bool taken = false;
  for (size_t i = 0; i < watch().handlers.size(); ++i) {
    // Called through a copy: a handler that turns the event loop may lead to another whenModal,
    // whose push_back can move the vector's elements while this one still runs. Additions go to
    // the end, so index `i` still names the same handler for the erase below.
    auto handler = watch().handlers[i];
    if (handler(modal)) {
      watch().handlers.erase(watch().handlers.begin() + static_cast<std::ptrdiff_t>(i));
      taken = true;
      break;
    }
  }
  if (!taken) watchUnanswered(modal);
  if (watch().timer != nullptr) watch().timer->start();
}

void startWatching() {
  // Handlers given before the program starts wait for its application object (launch).
  if (watch().timer != nullptr || QCoreApplication::instance() == nullptr) return;
  watch().timer = new QTimer();
  watch().timer->setInterval(50);
  QObject::connect(watch().timer, &QTimer::timeout, [] { tick(); });
  watch().timer->start();
}

// QPoint(-1, -1) stands for "no point given" and means the widget's centre; other points are taken
// in the widget's own coordinates.
QPoint centreOr(QWidget* widget, QPoint at) { return at == QPoint(-1, -1) ? widget->rect().center() : at; }

bool matches(const QString& actual, const QString& wanted) { return plain(actual) == plain(wanted); }

}  // namespace

// Stretches a wait for slow machines. The factor is read once per process, and values below 1, or
// text that is no number, count as 1, so waits never get shorter: with a factor of 2.5, 5000 ms
// becomes 12500 ms.
int scaled(int milliseconds) {
  static const double scale = [] {
    const char* text = std::getenv("ZR_TEST_WAIT_SCALE");
    const double value = text ? std::atof(text) : 1.0;
    return value >= 1.0 ? value : 1.0;
  }();
  return static_cast<int>(milliseconds * scale);
}

// The condition is tested before the time, so one that already holds returns true without handling
// an event, and one that comes true in the last round of events still counts. The time is scaled
// here; callers pass unscaled milliseconds.
bool waitUntil(const std::function<bool()>& condition, int milliseconds) {
  QDeadlineTimer deadline(scaled(milliseconds));
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // processEvents leaves deleteLater() requests pending when no exec() loop handles them.
    // Without this line, a condition that waits for such an object to go could run out of time.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  return true;
}

// Turns the event loop for the full time, however early things calm down. Use waitUntil where
// there is a condition to test.
void settle(int milliseconds) {
  QDeadlineTimer deadline(scaled(milliseconds));
  while (!deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// An absolute path comes back unchanged, since absoluteFilePath only puts HOME before relative
// ones.
QString homePath(const QString& relative) {
  return QDir(qEnvironmentVariable("HOME")).absoluteFilePath(relative);
}

QWidgetList allWidgets() {
  QWidgetList out;
  for (QWidget* widget : QApplication::allWidgets())
    if (widget->isVisible()) out.append(widget);
  return out;
}

// Takes the first visible button whose text or tool tip matches, so buttons showing only an icon
// can be found by their tip. `within` limits the search to that widget and its descendants; give
// it when several windows may have a button of the same name, such as "Close".
QAbstractButton* button(const QString& text, QWidget* within) {
  for (QWidget* widget : allWidgets()) {
    auto* candidate = qobject_cast<QAbstractButton*>(widget);
    if (candidate == nullptr) continue;
    if (within != nullptr && candidate != within && !within->isAncestorOf(candidate)) continue;
    if (matches(candidate->text(), text) || matches(candidate->toolTip(), text)) return candidate;
  }
  return nullptr;
}

// Object names are compared exactly, unlike button texts, and a hidden widget of that name is
// passed over.
QWidget* named(const QString& name) {
  for (QWidget* widget : allWidgets())
    if (widget->objectName() == name) return widget;
  return nullptr;
}

void click(QWidget* widget, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
  QTest::mouseClick(widget, button, modifiers, centreOr(widget, at));
}

void doubleClick(QWidget* widget, QPoint at, Qt::KeyboardModifiers modifiers) {
  const QPoint point = centreOr(widget, at);
  // A double click as the window system delivers it: press, release, then the second
  // press as a double click, then its release.
  QTest::mousePress(widget, Qt::LeftButton, modifiers, point);
  QTest::mouseRelease(widget, Qt::LeftButton, modifiers, point);
  QTest::mouseDClick(widget, Qt::LeftButton, modifiers, point);
}

// Press, moves and release, all in the widget's coordinates. The points are evenly spaced and the
// last is `to` itself: from (10, 10) to (110, 10) in 4 steps, the moves go to x = 35, 60, 85 and
// 110.
void drag(QWidget* widget, QPoint from, QPoint to, int steps, Qt::MouseButton button,
          Qt::KeyboardModifiers modifiers) {
  QTest::mouseMove(widget, from);
  QTest::mousePress(widget, button, modifiers, from);
  // At least one move, which also keeps the division by `steps` below from dividing by zero.
  steps = std::max(1, steps);
  for (int i = 1; i <= steps; ++i) {
    const QPoint point = from + (to - from) * i / steps;
    // QTest::mouseMove sends no button state; a move with the button held is what a drag is.
    QMouseEvent move(QEvent::MouseMove, point, widget->mapToGlobal(point), Qt::NoButton, button, modifiers);
    QSpontaneKeyEvent::setSpontaneous(&move);
    QApplication::sendEvent(widget, &move);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  QTest::mouseRelease(widget, button, modifiers, to);
}

// Qt counts wheel angles in eighths of a degree, and a common wheel's notch is 15 degrees, hence
// 120 per notch: 3 notches send 360, and a negative count turns the wheel towards the user.
void wheel(QWidget* widget, int notches, QPoint at, Qt::KeyboardModifiers modifiers) {
  const QPoint point = centreOr(widget, at);
  QWheelEvent event(QPointF(point), QPointF(widget->mapToGlobal(point)), QPoint(), QPoint(0, 120 * notches),
                    Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
  QSpontaneKeyEvent::setSpontaneous(&event);
  QApplication::sendEvent(widget, &event);
}

// Finds who would get a key press: the widget with the focus, else the open modal dialog, the
// active window and at last the main window. The later choices matter on a display without a
// window manager, where activation may not be reported. Null when there is none, and then key()
// and type() send nothing.
static QWidget* keyTarget() {
  QWidget* target = QApplication::focusWidget();
  if (target == nullptr) target = QApplication::activeModalWidget();
  if (target == nullptr) target = QApplication::activeWindow();
  if (target == nullptr && program().app != nullptr) target = program().app->mainWindow();
  return target;
}

void key(int keyCode, Qt::KeyboardModifiers modifiers) {
  QWidget* target = keyTarget();
  if (target != nullptr) QTest::keyClick(target, static_cast<Qt::Key>(keyCode), modifiers);
}

void type(const QString& text) {
  QWidget* target = keyTarget();
  if (target != nullptr) QTest::keyClicks(target, text);
}

// Selects and deletes what the field holds before typing, so the text replaces it. This also lets
// a caller repeat the entry after a failed attempt.
void typeInto(QWidget* field, const QString& text, bool pressReturn) {
  click(field);
  field->setFocus(Qt::MouseFocusReason);
  QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(field, Qt::Key_Backspace);
  QTest::keyClicks(field, text);
  if (pressReturn) QTest::keyClick(field, Qt::Key_Return);
}

// Waits until a popup menu shows; null when none did in time.
QMenu* openMenu(int milliseconds) {
  QMenu* shown = nullptr;
  waitUntil(
      [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
          auto* menu = qobject_cast<QMenu*>(top);
          if (menu != nullptr && menu->isVisible()) shown = menu;
        }
        return shown != nullptr;
      },
      milliseconds);
  return shown;
}

// Clicks one entry of a menu that is already open. For an entry with a submenu, true means the
// submenu shows; for others, that the click was sent. If the entry's action runs a modal dialog's
// own loop, this call returns only after that dialog closes. A disabled or absent entry fails the
// test, and the latter failure lists the entries there were.
bool chooseFromMenu(QMenu* menu, const QString& text) {
  if (menu == nullptr) return false;
  for (QAction* action : menu->actions()) {
    if (action->isSeparator() || !action->isVisible() || !matches(action->text(), text)) continue;
    if (!action->isEnabled()) {
      ADD_FAILURE() << "the menu entry \"" << text.toStdString() << "\" is disabled";
      return false;
    }
    const QRect area = menu->actionGeometry(action);
    if (action->menu() != nullptr) {
      QTest::mouseMove(menu, area.center());
      // A hover that a synthetic move does not make opens the submenu with a click.
      if (!waitUntil([&] { return action->menu()->isVisible(); }, 1000))
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, area.center());
      return waitUntil([&] { return action->menu()->isVisible(); }, 5000);
    }
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, area.center());
    return true;
  }
  QStringList seen;
  for (QAction* action : menu->actions())
    if (!action->isSeparator()) seen.append(plain(action->text()));
  ADD_FAILURE() << "no menu entry \"" << text.toStdString() << "\" among: " << seen.join(QStringLiteral(", ")).toStdString();
  return false;
}

bool chooseFromButtonMenu(QAbstractButton* button, const QString& entry) {
  return chooseFromButtonMenu(button, QStringList{entry});
}

// Clicking the button may run the menu's own event loop and return only when the menu closes. The
// choice is therefore made by a timer, started before the click, that fires inside that loop.
bool chooseFromButtonMenu(QAbstractButton* button, const QStringList& path) {
  if (button == nullptr || path.isEmpty()) return false;
  bool chosen = false;
  auto* timer = new QTimer();
  timer->setInterval(scaled(100));
  QObject::connect(timer, &QTimer::timeout, [timer, path, &chosen] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      auto* open = qobject_cast<QMenu*>(top);
      // A submenu has a menu as its parent widget. Skipping those makes the path start at the
      // button's own menu.
      if (open == nullptr || !open->isVisible() || qobject_cast<QMenu*>(open->parentWidget()) != nullptr) continue;
      // Stopped before the settle below turns the event loop, or the next timeout would begin a
      // second walk through the same menu. An inactive timer is also what the wait after the click
      // looks for.
      timer->stop();
      settle(200);
      // Each entry but the last opens its submenu, where the next is chosen.
      QMenu* menu = open;
      chosen = true;
      for (int step = 0; chosen && step < path.size(); ++step) {
        QMenu* next = nullptr;
        for (QAction* action : menu->actions())
          if (!action->isSeparator() && matches(action->text(), path[step])) next = action->menu();
        chosen = chooseFromMenu(menu, path[step]);
        if (step + 1 < path.size()) {
          chosen = chosen && next != nullptr;
          menu = next;
          settle(200);
        }
      }
      if (!chosen) open->close();
      return;
    }
  });
  timer->start();
  // Gives up when no menu came, and closes any popup so that a click held in a popup's loop can
  // return. The timer is the context object, so deleting it cancels this call too.
  QTimer::singleShot(scaled(10000), timer, [timer] {
    timer->stop();
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  });
  click(button);
  // Longer than the 10 seconds of the call above, so giving up comes first. The timer must be gone
  // before this function returns, since its slot writes to the local `chosen`.
  waitUntil([&] { return !timer->isActive(); }, 12000);
  delete timer;
  settle(300);
  return chosen;
}

// Walks the main window's menu bar by mouse: the first element names the menu and each further one
// an entry in the menu then open. With {"File", "Quick Export"}, File is clicked and waited for,
// then the entry is clicked in it. A path of one element just opens that menu.
bool menu(const QStringList& path) {
  KLMainWindow* window = program().app != nullptr ? program().app->mainWindow() : nullptr;
  if (window == nullptr || path.isEmpty()) return false;
  QMenuBar* bar = window->menuBar();
  QAction* title = nullptr;
  for (QAction* action : bar->actions())
    if (action->isVisible() && matches(action->text(), path.first())) title = action;
  if (title == nullptr || title->menu() == nullptr) {
    QStringList seen;
    for (QAction* action : bar->actions()) seen.append(plain(action->text()));
    ADD_FAILURE() << "no menu \"" << path.first().toStdString() << "\" in the menu bar: "
                  << seen.join(QStringLiteral(", ")).toStdString();
    return false;
  }
  QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(title).center());
  QMenu* current = title->menu();
  if (!waitUntil([&] { return current->isVisible(); }, 5000)) {
    ADD_FAILURE() << "the menu \"" << path.first().toStdString() << "\" did not open";
    return false;
  }
  for (int i = 1; i < path.size(); ++i) {
    QAction* entry = nullptr;
    for (QAction* action : current->actions())
      if (!action->isSeparator() && action->isVisible() && matches(action->text(), path[i])) entry = action;
    if (!chooseFromMenu(current, path[i])) return false;
    if (entry != nullptr && entry->menu() != nullptr) current = entry->menu();
  }
  return true;
}

// Register before the action that opens the dialog, as that action may not return until the dialog
// closes. The handler gets the active modal widget and returns true once it has dealt with it,
// which removes it; false keeps it waiting. It may be given before launch, and the watch then
// starts with the application.
void whenModal(std::function<bool(QWidget*)> handler) {
  startWatching();
  watch().handlers.push_back(std::move(handler));
}

// Looks once more before answering, so a box that appeared since the last tick is included. The
// list covers the whole process and is never emptied.
QStringList messagesShown() {
  recordMessageBoxes();
  return watch().messages;
}

// Waits for a message box that has a button of this name; boxes without one, and other dialogs,
// are left to other handlers.
void answerMessage(const QString& buttonText) {
  whenModal([buttonText](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box == nullptr) return false;
    for (QAbstractButton* candidate : box->buttons()) {
      if (!matches(candidate->text(), buttonText)) continue;
      click(candidate);
      return true;
    }
    return false;
  });
}

// Serves one folder question; a dialog that is no file chooser yields a null pointer, which
// enterPath turns down, so the answer goes on waiting.
void chooseFolder(const QString& folder) {
  whenModal([folder](QWidget* modal) { return enterPath(qobject_cast<QFileDialog*>(modal), folder); });
}

// Returns true only when the chooser has closed. On false the handler from chooseFolder stays
// registered, and a later tick types the path again from an empty field.
bool enterPath(QFileDialog* chooser, const QString& path) {
  auto* field = chooser != nullptr ? chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
  if (field == nullptr || !field->isVisible()) return false;
  if (QApplication::activeWindow() != chooser) {
    chooser->activateWindow();
    // Waits for the window system to activate the chooser; if that isn't reported, as may happen
    // without a window manager, Qt is told directly.
    if (!waitUntil([chooser] { return QApplication::activeWindow() == chooser; }, 2000))
      QApplication::setActiveWindow(chooser);
  }
  typeInto(field, path, false);
  settle(200);
  // The name field's completion list may have opened by now; a Return meant for the chooser
  // would only pick a completion there.
  if (QWidget* popup = QApplication::activePopupWidget()) QTest::keyClick(popup, Qt::Key_Escape);
  if (field->text() != path) return false;
  // Return is pressed only once the chooser itself has resolved the text to this one path.
  // Cleaning both sides makes "/a/Trip/" and "/a/Trip" equal.
  const QStringList chosen = chooser->selectedFiles();
  if (chosen.size() != 1 || QDir::cleanPath(chosen.first()) != QDir::cleanPath(path)) return false;
  QTest::keyClick(field, Qt::Key_Return);
  settle(100);
  return !chooser->isVisible();
}

// Null gives a null image. A window without a native handle can't be read from the screen, so the
// widget is then rendered by Qt instead.
QImage screenOf(QWidget* widget) {
  if (widget == nullptr) return {};
  QWidget* top = widget->window();
  QScreen* screen = top->screen();
  if (screen == nullptr || top->windowHandle() == nullptr) return widget->grab().toImage();
  const QPoint origin = widget->mapTo(top, QPoint(0, 0));
  // What the X server holds for the window: what a user sees, GL views included.
  return screen->grabWindow(top->winId(), origin.x(), origin.y(), widget->width(), widget->height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

// Mean brightness from 0 (black) to 255 (white), with the Rec. 709 weights applied to the stored
// pixel values: pure red gives 0.2126 * 255, about 54. A null area means the whole image; others
// are clipped to it, and an area wholly outside gives 0.
double meanLuminance(const QImage& image, QRect area) {
  if (image.isNull()) return 0;
  if (area.isNull()) area = image.rect();
  area &= image.rect();
  double sum = 0;
  qint64 count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QRgb p = image.pixel(x, y);
      sum += 0.2126 * qRed(p) + 0.7152 * qGreen(p) + 0.0722 * qBlue(p);
      ++count;
    }
  return count > 0 ? sum / static_cast<double>(count) : 0;
}

// ---- WindowTest ------------------------------------------------------------------------------

struct WindowTest::State {
  int shots = 0;
};

WindowTest::WindowTest() : mState(std::make_unique<State>()) {}
// Defined here, where State is complete, as unique_ptr needs the full type to delete it.
WindowTest::~WindowTest() = default;

// Ends a program left running by a test that stopped early at a failed assertion.
void WindowTest::TearDown() {
  if (program().running) quit();
}

// Starts the program and returns once its main window shows and its modules have no events
// pending. The display variables are set before the application object is made, because Qt picks
// and connects its platform in that constructor.
bool WindowTest::launch(const QStringList& arguments) {
  Program& p = program();
  if (p.app != nullptr) {
    ADD_FAILURE() << "the program runs once per process; a second start is runNextPhase()";
    return false;
  }
  const QByteArray chosen = qgetenv("ZR_TEST_DISPLAY");
  if (!chosen.isEmpty()) {
    qputenv("DISPLAY", chosen);
  } else {
    if (!zrtest::XvfbInstalled()) {
      ADD_FAILURE() << "the window tests need Xvfb (scripts/deps installs it)";
      return false;
    }
    p.display = std::make_unique<zrtest::XvfbServer>("1600x1000x24");
    const std::string display = p.display->Start();
    if (display.empty()) {
      ADD_FAILURE() << "Xvfb did not start";
      return false;
    }
    qputenv("DISPLAY", QByteArray::fromStdString(display));
  }
  qputenv("QT_QPA_PLATFORM", "xcb");
  // No desktop session: Mesa draws in software.
  qputenv("LIBGL_ALWAYS_SOFTWARE", "1");

  // Static because QApplication keeps references to argc and argv for as long as it lives.
  static int argc = 1;
  static char name[] = "corvane-lumex";
  static char* argv[] = {name, nullptr};
  KLApplication::prepareProcess(arguments);
  p.app = new KLApplication(argc, argv);
  startWatching();
  int exitCode = 0;
  if (!p.app->start(arguments, exitCode)) {
    ADD_FAILURE() << "the program ended its start with " << exitCode;
    return false;
  }
  // Set before the window is waited for, so TearDown still quits a program whose window never
  // came.
  p.running = true;
  KLMainWindow* main = p.app->mainWindow();
  if (main == nullptr || !waitUntil([main] { return main->isVisible(); }, 30000)) {
    ADD_FAILURE() << "the main window did not show";
    return false;
  }
  main->activateWindow();
  if (!QTest::qWaitForWindowExposed(main, scaled(10000))) ADD_FAILURE() << "the main window is not exposed";
  // Without a window manager activation may not be reported; input reaches the widgets
  // either way.
  (void)QTest::qWaitForWindowActive(main, scaled(5000));
  KLPluginMgr* modules = main->pluginMgr();
  return waitUntil([modules] { return modules == nullptr || modules->pendingEventCount() == 0; }, 60000);
}

// True at once when nothing runs, so a test may quit and TearDown may follow.
bool WindowTest::quit() {
  Program& p = program();
  if (p.app == nullptr || !p.running) return true;
  // The user's quit, from inside the program's own event loop so that the loop ends and
  // the program shuts down as it does after a quit: File > Quit when the menu has it, else
  // the window's close button.
  return runUntilQuit([] {
    KLMainWindow* main = program().app->mainWindow();
    QMenuBar* bar = main != nullptr ? main->menuBar() : nullptr;
    QAction* quitEntry = nullptr;
    if (bar != nullptr)
      for (QAction* title : bar->actions())
        if (title->menu() != nullptr)
          for (QAction* entry : title->menu()->actions())
            if (entry->menuRole() == QAction::QuitRole || matches(entry->text(), QStringLiteral("Quit")) ||
                matches(entry->text(), QStringLiteral("Exit")))
              quitEntry = entry;
    if (quitEntry != nullptr && quitEntry->isEnabled())
      quitEntry->trigger();
    else if (main != nullptr)
      main->close();
  });
}

bool WindowTest::quitThroughMenu(const QStringList& path) {
  Program& p = program();
  if (p.app == nullptr || !p.running) {
    ADD_FAILURE() << "the program is not running";
    return false;
  }
  return runUntilQuit([path] {
    // When the menu can't be used no quit will come, so the loop is ended at once with a non-zero
    // code instead of waiting for the guard.
    if (!menu(path)) QCoreApplication::exit(98);
  });
}

bool WindowTest::runUntilQuit(const std::function<void()>& start) {
  program().running = false;
  bool timedOut = false;
  // Queued, not called: it runs once exec() below has begun, so that a quit finds a running loop
  // to end.
  QTimer::singleShot(0, start);
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&timedOut] {
    timedOut = true;
    QCoreApplication::exit(99);
  });
  guard.start(scaled(120000));
  const int code = QCoreApplication::exec();
  guard.stop();
  if (timedOut) ADD_FAILURE() << "the program did not quit";
  // A flag tells the guard's exit from the program's own, whatever code that has. A quit counts
  // only with exit code 0.
  return !timedOut && code == 0;
}

KLApplication* WindowTest::app() const { return program().app; }

// Needs a launched program: the pointer isn't checked here, unlike in window().
KLAppServices& services() { return program().app->services(); }
KLMainWindow* WindowTest::window() const { return program().app ? program().app->mainWindow() : nullptr; }

QImage WindowTest::shot(const QString& name) {
  // What was just shown or changed reaches the X server first: a new menu is mapped and
  // painted a moment after it reports itself visible.
  settle(150);
  // The whole screen: menus, dialogs and tool tips are windows of their own.
  QScreen* screen = QGuiApplication::primaryScreen();
  QImage image = screen != nullptr ? screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32) : QImage();
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const QString folder = QStringLiteral("%1/shots/%2.%3")
                             .arg(qEnvironmentVariable("ZR_TEST_OUTPUT"), QString::fromUtf8(info->test_suite_name()),
                                  QString::fromUtf8(info->name()));
  QDir().mkpath(folder);
  // The phase in the name keeps a child process from overwriting its parent's pictures, and the
  // counter keeps them in order: the second shot of phase 2, called "started-again", becomes
  // p2-02-started-again.png.
  const QString file = QStringLiteral("%1/p%2-%3-%4.png")
                           .arg(folder)
                           .arg(phase())
                           .arg(++mState->shots, 2, 10, QLatin1Char('0'))
                           .arg(name);
  image.save(file);
  return image;
}

// Unset, unreadable or non-positive values read as phase 1, the run started from outside.
int WindowTest::phase() {
  const int value = qEnvironmentVariableIntValue("ZR_WINDOW_PHASE");
  return value > 0 ? value : 1;
}

// Runs this same test again in a new process with the phase one higher, and blocks until it ends
// without turning this process's event loop, so quit the program first. True only when the child
// exits normally with code 0, which carries its failures up to this phase.
bool WindowTest::runNextPhase(int timeoutMilliseconds) {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("ZR_WINDOW_PHASE"), QString::number(phase() + 1));
  // launch set DISPLAY to this process's own server; the child is to choose its display afresh.
  environment.remove(QStringLiteral("DISPLAY"));
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::ForwardedChannels);
  child.start(QStringLiteral("/proc/self/exe"),
              {QStringLiteral("--gtest_filter=%1.%2")
                   .arg(QString::fromUtf8(info->test_suite_name()), QString::fromUtf8(info->name()))});
  if (!child.waitForStarted(scaled(10000))) return false;
  if (!child.waitForFinished(scaled(timeoutMilliseconds))) {
    child.kill();
    child.waitForFinished();
    ADD_FAILURE() << "phase " << phase() + 1 << " did not finish";
    return false;
  }
  return child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
}

}  // namespace wintest
