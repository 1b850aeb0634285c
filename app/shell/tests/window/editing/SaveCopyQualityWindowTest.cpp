// A copy saved as JPEG asks for its quality: browse's File > Quick Export... on a photo,
// the save chooser answered with a ".jpg" name, then the "Format Options" dialog: the
// file has the quality picked there (read back with ImageMagick's estimate); Cancel in
// that dialog writes nothing.
#include "FilmstripSupport.h"
#include "SaveChooserSupport.h"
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
