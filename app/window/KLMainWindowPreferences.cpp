// The main window's preferences command and the developers' debug options.
#include "KLMainWindow.h"
#include "KLDebugDlg.h"
#include "KLPreferencesDialog.h"

void KLMainWindowHost::doPreferences() {
  // The dialog writes everything it changes itself; the result is of no further use here.
  KLPreferencesDialog dialog(&mWindow, mContext);
  dialog.exec();
}

void KLMainWindow::showPublishPreferences() {
  KLPreferencesDialog dialog(this, mContext);
  dialog.selectFotrelTab();
  dialog.exec();
}

void KLMainWindow::showDebugOptionsDialog() {
  KLDebugDlg dialog(mContext, this);
  dialog.exec();
}
