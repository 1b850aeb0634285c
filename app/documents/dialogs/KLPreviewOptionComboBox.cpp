/*
 * Fills a combo box with option texts, finds them again by exact text, and hands activation back
 * to the enclosing main window once the list has opened. That window is looked up once, at
 * construction, and held weakly.
 */
#include "KLPreviewOptionComboBox.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QMainWindow>
#include <QPalette>

KLPreviewOptionComboBox::KLPreviewOptionComboBox(QWidget* parent) : MavrelComboBox(parent) {
  // The nearest QMainWindow among the parents wins; a later reparenting is not followed.
  for (QWidget* ancestor = parent; ancestor != nullptr; ancestor = ancestor->parentWidget())
    if (auto* window = qobject_cast<QMainWindow*>(ancestor)) {
      mMainWindow = window;
      break;
    }
  QPalette palette = view()->palette();
  palette.setColor(QPalette::All, QPalette::Text, Qt::white);
  view()->setPalette(palette);
}

KLPreviewOptionComboBox::~KLPreviewOptionComboBox() { clear(); }

void KLPreviewOptionComboBox::addOptions(const QStringList& options) {
  clear();
  insertItems(count(), options);
}

bool KLPreviewOptionComboBox::containsBeforeAndAfterOptions() const {
  // The texts are the layers module's.
  const QString before = QCoreApplication::translate("KLLayersPlugin", "Before");
  const QString after = QCoreApplication::translate("KLLayersPlugin", "After");
  // findText() gives -1 for a missing text, so a list with "Before" alone answers false.
  return findText(before, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0 &&
         findText(after, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0;
}

void KLPreviewOptionComboBox::selectOption(const QString& text) {
  const int index = findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (index >= 0) setCurrentIndex(index);
}

void KLPreviewOptionComboBox::showPopup() {
  MavrelComboBox::showPopup();
  // Has to follow the base call, which opens the list. The QPointer reads null once the window is
  // destroyed.
  if (mMainWindow != nullptr) mMainWindow->activateWindow();
}
