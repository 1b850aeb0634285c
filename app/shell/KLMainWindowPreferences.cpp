// The main window's preferences command.
#include "KLMainWindow.h"
#include "KLPreferencesDialog.h"

void KLMainWindow::doPreferences() {
  // The dialog writes everything it changes itself; the result is of no further use here.
  KLPreferencesDialog dialog(this);
  dialog.exec();
}
