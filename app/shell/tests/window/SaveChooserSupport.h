// Answers to the dialogs a save as a copy shows, given as a user gives them: the save
// chooser's name field typed and confirmed, the JPEG "Format Options" quality picked with
// the keyboard; and the size and quality another reader (ImageMagick) finds in a file.
#pragma once

#include "WindowTest.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSize>
#include <QSlider>
#include <QtTest/QTest>

namespace wintest {

// Answers the next save chooser with `path`: typed into its name field, then Return; a
// first Return may only close the name field's completion list, so a second one follows
// while the chooser still shows.
inline void answerSaveChooser(const QString& path) {
  whenModal([path](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (dialog == nullptr || dialog->acceptMode() != QFileDialog::AcceptSave) return false;
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (field == nullptr) return false;
    typeInto(field, path, false);
    settle(300);
    QPointer<QFileDialog> chooser(dialog);
    for (int i = 0; i < 3 && chooser && chooser->isVisible(); ++i) {
      QTest::keyClick(field, Qt::Key_Return);
      settle(300);
    }
    return true;
  });
}

// Answers the next "Format Options" dialog: the slider moved with the keyboard to
// `quality` (Home, then one step right per point), then OK; or Cancel when `quality` < 0.
inline void answerFormatOptions(int quality) {
  whenModal([quality](QWidget* modal) {
    auto* dialog = qobject_cast<QDialog*>(modal);
    if (dialog == nullptr || dialog->objectName() != QStringLiteral("KLFormatOptions")) return false;
    auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    auto* slider = dialog->findChild<QSlider*>(QStringLiteral("mSlider"));
    if (buttons == nullptr || slider == nullptr) return false;
    if (quality < 0) {
      click(buttons->button(QDialogButtonBox::Cancel));
      return true;
    }
    slider->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(slider, Qt::Key_Home);
    for (int i = 0; i < quality; ++i) QTest::keyClick(slider, Qt::Key_Right);
    click(buttons->button(QDialogButtonBox::Ok));
    return true;
  });
}

// What ImageMagick's identify reads from a file with `format` ("%Q", "%w %h"); empty when
// it cannot read it.
inline QString identifyFile(const QString& path, const QString& format) {
  QProcess identify;
  identify.start(QStringLiteral("/usr/bin/identify"), {QStringLiteral("-format"), format, path});
  if (!identify.waitForFinished(30000) || identify.exitCode() != 0) return QString();
  return QString::fromUtf8(identify.readAllStandardOutput()).trimmed();
}

// The quality ImageMagick reads from a JPEG's tables; -1 when it cannot.
inline int jpegQuality(const QString& path) {
  bool ok = false;
  const int quality = identifyFile(path, QStringLiteral("%Q")).toInt(&ok);
  return ok ? quality : -1;
}

// The pixel size ImageMagick reads; empty when it cannot.
inline QSize imageSize(const QString& path) {
  const QStringList parts = identifyFile(path, QStringLiteral("%w %h")).split(QLatin1Char(' '));
  return parts.size() == 2 ? QSize(parts[0].toInt(), parts[1].toInt()) : QSize();
}

}  // namespace wintest
