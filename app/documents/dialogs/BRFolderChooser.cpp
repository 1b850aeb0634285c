/*
 * Asks the alert answerer first and opens Qt's directory dialog only if it gives no answer; with
 * an empty start folder, answer 0 reads as a cancel.
 */
#include "BRFolderChooser.h"

#include <ZRAppKit/ZRAlertAnswerer.h>

#include <QFileDialog>

QString BRFolderChooser::chooseFolder(QWidget* parent, const QString& title, const QString& start) {
  int answer = -1;
  if (ZRAlertAnswerer::answer({QStringLiteral("folder"), title, QString(), QStringList{start}}, &answer))
    return answer == 0 ? start : QString();
  return QFileDialog::getExistingDirectory(parent, title, start,
                                           QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
}
