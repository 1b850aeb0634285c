// The window tests' harness: the program started in this process as `corvane-lumex` starts
// (KLApplication::prepareProcess, the application object, KLApplication::start), on an X
// server of its own (Xvfb), and driven only through its input path: QTest mouse and key
// events on the real widgets, the real menu bar and its menus, the real dialogs. Nothing is
// installed that the program does not install itself, and no handler is called behind the
// input path, so a seam the program never connects fails here.
//
// One test, one process: ctest runs each case in a process of its own, with a home folder
// of its own (testsupport/TestEnvironment.cpp), so every case starts from fresh settings. A
// case that needs a second start of the program ("quit and start again") runs its next
// phase in a child process of this executable, which keeps the same home (runNextPhase).
//
// Screenshots: shot("name") saves what the X server shows (the whole screen: the main window
// with its menus and dialogs) as
// <ZR_TEST_OUTPUT>/shots/<suite>.<case>/<nn>-<name>.png and returns it, so a test can measure
// it and a person can look at it afterwards.
#pragma once

#include <QImage>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class KLApplication;
class KLAppServices;
class KLMainWindow;
class QAbstractButton;
class QAction;
class QFileDialog;
class QMenu;

namespace wintest {

// Waits are multiplied by ZR_TEST_WAIT_SCALE (at least 1), so a slow machine or a sanitizer
// build does not fail a test that would pass given the time.
int scaled(int milliseconds);
// Turns the event loop until the condition holds or the (scaled) time is up.
bool waitUntil(const std::function<bool()>& condition, int milliseconds = 30000);
// Turns the event loop for the (scaled) time.
void settle(int milliseconds = 200);

// The running program's services (its application object's); the program must have been
// launched.
KLAppServices& services();

// A path inside the test's home folder (the same in every phase of a test that restarts).
QString homePath(const QString& relative);

// The widgets of the running program: the first visible one of type T that `match` takes.
template <typename T = QWidget>
T* find(const std::function<bool(T*)>& match = {});
// A visible button (push or tool) whose text or tool tip is `text`, ignoring "&" marks.
QAbstractButton* button(const QString& text, QWidget* within = nullptr);
// The widget whose object name is `name`.
QWidget* named(const QString& name);

// Input, as a user gives it. Positions are in the widget's coordinates; the default is its
// centre.
void click(QWidget* widget, QPoint at = QPoint(-1, -1), Qt::MouseButton button = Qt::LeftButton,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void doubleClick(QWidget* widget, QPoint at = QPoint(-1, -1), Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Press at `from`, move in `steps` steps with the button held, release at `to`.
void drag(QWidget* widget, QPoint from, QPoint to, int steps = 10, Qt::MouseButton button = Qt::LeftButton,
          Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// One notch of the wheel (120) per `notches`, up for positive, at `at`.
void wheel(QWidget* widget, int notches, QPoint at = QPoint(-1, -1), Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// A key to the widget that has the keyboard focus (the main window when none has it), as a
// key press reaches the program: shortcuts first, then the focused widget.
void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Text typed into the widget with the focus, one key at a time.
void type(const QString& text);
// Selects all of a line edit's text by keyboard and types `text` over it, then Return.
void typeInto(QWidget* field, const QString& text, bool pressReturn = true);

// The menu bar's path, as a user clicks it: the title in the menu bar, then each entry of
// the menus that open ("File", "Export…"). Texts are compared without "&" and without a
// trailing "..." or "…". False (with the entries seen) when an entry is missing or disabled.
bool menu(const QStringList& path);
// The menu that a click on `widget` (at `at`) or its context menu opened, once it shows.
QMenu* openMenu(int milliseconds = 5000);
// Clicks the entry `text` of an open menu.
bool chooseFromMenu(QMenu* menu, const QString& text);
// A button whose menu pops up from the press (and runs its own event loop): clicks it and
// chooses the entry `text` from inside that loop, as the user's next click would.
bool chooseFromButtonMenu(QAbstractButton* button, const QString& text);
// The same through submenus: each entry of the path but the last opens the next menu.
bool chooseFromButtonMenu(QAbstractButton* button, const QStringList& path);

// A dialog that opens modally while the test goes on (a message box, a file chooser, the
// export dialog) runs its own event loop, so what the test does with it is said before the
// step that opens it: `handler` is offered every modal widget that shows, until it answers
// true. The handler clicks and types into the dialog like a user.
void whenModal(std::function<bool(QWidget*)> handler);
// The texts of every message box shown so far (title, text and informative text, joined
// by newlines), in order.
QStringList messagesShown();
// Closes the next message box with its button `text` (as a user clicks it).
void answerMessage(const QString& buttonText);
// Answers the next file or folder chooser by typing `path` into its name field and Return.
void chooseFolder(const QString& path);
// Types `path` into a chooser's name field and presses Return, as a user does, once the
// chooser would take exactly that path; true when it closed on it, false when it is to be
// answered again (it was still reading its folder and took only part of the typing).
// Without a window manager nobody hands a chooser that opens the keyboard; until it has it,
// its name field has no focus and the chooser keeps every folder selected that the path went
// through while it was typed, and would answer one of them. So the chooser is activated
// first, as a window manager does when a dialog opens.
bool enterPath(QFileDialog* chooser, const QString& path);
// A dialog (message box, chooser or any other) that no handler takes within 20 s (scaled)
// fails the test and is closed with Escape, so an unexpected question cannot hold the test
// until ctest's time ends. Progress windows are left alone.

// A copy of what the X server shows of `widget` (the whole widget, children and GL views
// included).
QImage screenOf(QWidget* widget);
// The mean luminance (0..255) of an image, or of its rectangle `area`.
double meanLuminance(const QImage& image, QRect area = QRect());

class WindowTest : public ::testing::Test {
 protected:
  WindowTest();
  ~WindowTest() override;
  void TearDown() override;

  // Starts the program with `arguments` (as its command line) on a private X server; true
  // once its main window shows and the module manager has run its queued switches.
  bool launch(const QStringList& arguments = {});
  // Quits as a user does (File > Quit, else the window's close button): true when the
  // program ended its event loop and shut down.
  bool quit();
  // Quits through the menu bar's `path` ({"File", "Exit"}), clicked as a user clicks it from
  // inside the program's own event loop: true when the loop ended and the program shut down.
  bool quitThroughMenu(const QStringList& path);

  KLApplication* app() const;
  KLMainWindow* window() const;

  // Saves and returns what the X server shows (see the file comment); screenOf(widget)
  // gives one widget's part of it, for measuring.
  QImage shot(const QString& name);

  // The phase of a test that restarts the program: 1 in the process ctest started, 2 in the
  // child that runNextPhase starts, and so on.
  static int phase();
  // Runs this same test again in a child process (same home folder, fresh program), with
  // phase() one higher; true when the child's test passed. The current process should have
  // quit its program first.
  bool runNextPhase(int timeoutMilliseconds = 300000);

 private:
  // Runs the program's event loop, with `start` queued in it, until the program quits.
  bool runUntilQuit(const std::function<void()>& start);

  struct State;
  std::unique_ptr<State> mState;
};

// ---- template definitions -----------------------------------------------------------------

QWidgetList allWidgets();

template <typename T>
T* find(const std::function<bool(T*)>& match) {
  for (QWidget* widget : allWidgets()) {
    T* candidate = dynamic_cast<T*>(widget);
    if (candidate != nullptr && (!match || match(candidate))) return candidate;
  }
  return nullptr;
}

}  // namespace wintest
