/*
 * Gives a main window the kit's font and theme palette, copied at construction, and finds the
 * window that holds a given widget.
 */
#include <ZRWidgets/MavrelMainWindow.h>

#include <ZRWidgets/MavrelFont.h>
#include <ZRWidgets/ZRTheme.h>

MavrelMainWindow::MavrelMainWindow(QWidget* parent, Qt::WindowFlags flags) : QMainWindow(parent, flags) {
  MavrelFont::setFont(this);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, ZRTheme::BACKGROUND_COLOR);
  palette.setColor(QPalette::WindowText, ZRTheme::TEXT_COLOR);
  setPalette(palette);
}

// The walk starts at the widget itself, so a main window yields itself; null gives null.
MavrelMainWindow* MavrelMainWindow::mainWindowOf(QWidget* widget) {
  for (QWidget* w = widget; w; w = w->parentWidget())
    if (auto* window = qobject_cast<MavrelMainWindow*>(w)) return window;
  return nullptr;
}
