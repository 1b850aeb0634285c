// BRFolderChooser: the folder chooser of the folders dialogs (folders only, links not
// resolved). Under an alert answerer (tests) the chooser offers its start folder: answer
// 0 takes it, anything else cancels. Main thread.
#pragma once

#include <QString>

class QWidget;

class BRFolderChooser {
 public:
  // The chosen folder, or an empty text when cancelled.
  static QString chooseFolder(QWidget* parent, const QString& title, const QString& start);
};
