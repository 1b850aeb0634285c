// A copy saved as JPEG asks for its quality: browse's File > Quick Export... on a photo,
// the save chooser answered with a ".jpg" name, then the "Format Options" dialog: the
// file has the quality picked there (read back with ImageMagick's estimate); Cancel in
// that dialog writes nothing.
#include "FilmstripSupport.h"
#include "WindowTest.h"

#include "TripFixture.h"

#include <ZRAppKit/ZRWelcomeWindow.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QtTest/QTest>

namespace {

using namespace wintest;

class SaveCopyQualityWindow : public WindowTest {};

// The quality ImageMagick reads from a JPEG's tables; -1 when it cannot.
int jpegQuality(const QString& path) {
  QProcess identify;
  identify.start(QStringLiteral("/usr/bin/identify"), {QStringLiteral("-format"), QStringLiteral("%Q"), path});
  if (!identify.waitForFinished(30000) || identify.exitCode() != 0) return -1;
  bool ok = false;
  const int quality = QString::fromUtf8(identify.readAllStandardOutput()).trimmed().toInt(&ok);
  return ok ? quality : -1;
}

// Answers the next save chooser with `path`: typed into its name field, then Return; a
// first Return may only close the name field's completion list, so a second one follows
// while the chooser still shows.
void answerSaveChooser(const QString& path) {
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
void answerFormatOptions(int quality) {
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

TEST_F(SaveCopyQualityWindow, AJpegCopyIsSavedAtTheQualityPicked) {
  const QString pictures = homePath(QStringLiteral("Pictures"));
  ASSERT_TRUE(triptest::MakeTrip(pictures));
  const QString trip = pictures + QStringLiteral("/Trip");
  const QString out = homePath(QStringLiteral("Exports"));
  ASSERT_TRUE(QDir().mkpath(out));
  chooseFolder(trip);
  ASSERT_TRUE(launch({trip}));
  if (waitUntil([] { return find<ZRWelcomeWindow>([](ZRWelcomeWindow* w) { return w->isVisible(); }) != nullptr; },
                5000)) {
    auto* welcome = find<ZRWelcomeWindow>([](ZRWelcomeWindow* w) { return w->isVisible(); });
    if (QAbstractButton* close = button(QStringLiteral("Close"), welcome)) click(close);
  }
  ASSERT_TRUE(waitUntil([] { return photoCell(QStringLiteral("IMG_2.jpg")).found(); }, 60000));
  const Cell photo = photoCell(QStringLiteral("IMG_2.jpg"));
  click(photo.widget, photo.at);

  struct Case {
    const char* name;
    int quality;  // -1: Cancel
  };
  const Case cases[] = {{"Quality30", 30}, {"Quality85", 85}, {"Cancelled", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = out + QLatin1Char('/') + QString::fromLatin1(c.name) + QStringLiteral(".jpg");
    answerSaveChooser(file);
    answerFormatOptions(c.quality);
    ASSERT_TRUE(menu({QStringLiteral("File"), QStringLiteral("Quick Export")}));
    settle(500);
    if (c.quality < 0) {
      settle(2000);
      EXPECT_FALSE(QFile::exists(file)) << "a cancelled save writes nothing";
      continue;
    }
    ASSERT_TRUE(waitUntil([file] { return QFile::exists(file) && QFile(file).size() > 0; }, 30000));
    settle(500);
    EXPECT_EQ(c.quality, jpegQuality(file));
  }
  shot(QStringLiteral("after-the-exports"));
  EXPECT_TRUE(quit());
}

}  // namespace
