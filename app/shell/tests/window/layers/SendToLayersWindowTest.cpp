// A photo sent from browse to Layers is edited as a copy with the module's defaults: a
// 16-bit Adobe RGB (1998) Photoshop document named "<photo> copy.psd" beside the photo. A
// photo in a folder that cannot be written asks for another place first: the write
// permission warning, then a folder chooser; the copy is named in the folder chosen. A
// cancelled add-as-layer question leaves the module the user was in, its button lit. The
// copy keeps the photo's pixel density, in the document and in the file saved.
#include "FilmstripSupport.h"
#include "KLAppServices.h"
#include "WindowTest.h"

#include "KLDoc.h"
#include "KLDocMgr.h"
#include "KLPlugin.h"
#include "KLPluginMgr.h"
#include "TripFixture.h"

#include <ZRAppKit/ZRWelcomeWindow.h>
#include <ZRCore/ZRColorProfile.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QtTest/QTest>

namespace {

using namespace wintest;

class SendToLayersWindow : public WindowTest {
 protected:
  bool start(const QString& folder) {
    chooseFolder(folder);
    if (!launch({folder})) return false;
    if (waitUntil([] { return find<ZRWelcomeWindow>([](ZRWelcomeWindow* w) { return w->isVisible(); }) != nullptr; },
                  5000)) {
      auto* welcome = find<ZRWelcomeWindow>([](ZRWelcomeWindow* w) { return w->isVisible(); });
      if (QAbstractButton* close = button(QStringLiteral("Close"), welcome)) click(close);
    }
    return true;
  }
  // The add-as-layer question, when it comes, is answered with Cancel; `asked` says it came.
  static void cancelAddAsLayerQuestion(bool& asked) {
    whenModal([&asked](QWidget* modal) {
      if (modal->objectName() != QStringLiteral("KLSendToAddAsLayerDlg")) return false;
      QAbstractButton* cancel = button(QStringLiteral("Cancel"), modal);
      if (cancel == nullptr) return false;
      asked = true;
      click(cancel);
      return true;
    });
  }
  // Selects the photo in the grid and presses the LAYERS module button; true once Layers
  // shows a document.
  bool openInLayers(const QString& name) {
    if (!waitUntil([name] { return photoCell(name).found(); }, 60000)) return false;
    const Cell cell = photoCell(name);
    click(cell.widget, cell.at);
    QAbstractButton* layers = button(QStringLiteral("LAYERS"));
    if (layers == nullptr) return false;
    click(layers);
    return waitUntil([] {
      KLPlugin* current = KLPluginMgr::sharedInstance()->currentPlugin();
      return current != nullptr && current->isLayers() && KLPluginMgr::sharedInstance()->pendingEventCount() == 0 &&
             wintest::services().docMgr().current() != nullptr;
    }, 60000);
  }
};

TEST_F(SendToLayersWindow, APhotoIsEditedAsASixteenBitAdobeRgbCopyBesideIt) {
  const QString pictures = homePath(QStringLiteral("Pictures"));
  ASSERT_TRUE(triptest::MakeTrip(pictures));
  const QString trip = pictures + QStringLiteral("/Trip");
  ASSERT_TRUE(start(trip));
  ASSERT_TRUE(openInLayers(QStringLiteral("IMG_2.jpg")));
  shot(QStringLiteral("layers"));
  KLDoc* doc = wintest::services().docMgr().current();
  EXPECT_EQ(trip + QStringLiteral("/IMG_2 copy.psd"), doc->docPath());
  EXPECT_EQ(16, ZRDocGetDepth(doc->nativeDoc()));
  __ZRColorProfile* profile = doc->colorProfile();
  ASSERT_NE(nullptr, profile);
  CFStringRef name = ZRColorProfileGetDisplayNameCopy(profile);
  EXPECT_EQ(ZRQtStringUtils::createQStringFromCFStringRef(kZRColorProfileDisplayNameAdobeRGB1998),
            ZRQtStringUtils::createQStringFromCFStringRef(name));
  if (name != nullptr) CFRelease(name);
  EXPECT_TRUE(QFile::exists(trip + QStringLiteral("/IMG_2.jpg"))) << "the photo itself is left alone";
  EXPECT_TRUE(quit());
}

// Photos that state 240 pixels per inch and 100 pixels per centimetre: each copy sent to
// Layers states the same, and so does the PSD that Layers' Save writes (read by exiftool).
TEST_F(SendToLayersWindow, TheCopyKeepsThePhotosPixelDensity) {
  const QString folder = homePath(QStringLiteral("Pictures/Dense"));
  ASSERT_TRUE(QDir().mkpath(folder));
  struct Case {
    const char* name;
    int unit;       // 1 per inch, 2 per centimetre
    double density;
    // exiftool's reading of the PSD: a PSD holds its density per inch whatever the unit
    // it shows it in (100 per centimetre is 254 per inch).
    const char* exif;
  };
  const Case cases[] = {{"Inches.jpg", 1, 240, "240 240 inches"}, {"Centimetres.jpg", 2, 100, "254 254 cm"}};
  for (const Case& c : cases) {
    QImage photo(90, 60, QImage::Format_RGB32);
    photo.fill(QColor(40, 120, 200));
    ASSERT_TRUE(photo.save(folder + QLatin1Char('/') + QLatin1String(c.name), "JPEG", 95));
    // The density as the photo states it in its JFIF header, written by exiftool.
    QProcess exif;
    exif.start(QStringLiteral("exiftool"),
               {QStringLiteral("-overwrite_original"), QStringLiteral("-JFIF:ResolutionUnit=") + (c.unit == 1 ? QStringLiteral("inches") : QStringLiteral("cm")),
                QStringLiteral("-JFIF:XResolution=%1").arg(c.density), QStringLiteral("-JFIF:YResolution=%1").arg(c.density),
                folder + QLatin1Char('/') + QLatin1String(c.name)});
    ASSERT_TRUE(exif.waitForFinished(30000) && exif.exitCode() == 0) << exif.readAllStandardError().toStdString();
  }
  ASSERT_TRUE(start(folder));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString name = QString::fromLatin1(c.name);
    ASSERT_TRUE(openInLayers(name));
    KLDoc* doc = KLDocMgr::sharedInstance()->current();
    ASSERT_TRUE(doc->docPath().endsWith(QFileInfo(name).completeBaseName() + QStringLiteral(" copy.psd")));
    EXPECT_EQ(c.unit, ZRDocGetDensityUnit(doc->nativeDoc()));
    EXPECT_NEAR(c.density, ZRDocGetDensityX(doc->nativeDoc()), 0.01);
    EXPECT_NEAR(c.density, ZRDocGetDensityY(doc->nativeDoc()), 0.01);
    shot(QStringLiteral("sent-") + name);
    QAbstractButton* save = button(QStringLiteral("Save"));
    ASSERT_NE(nullptr, save);
    const QString copy = doc->docPath();
    QFile::remove(copy);
    click(save);
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(copy).size() > 0; }, 30000)) << "Save wrote no copy";
    settle(500);
    QProcess exif;
    exif.start(QStringLiteral("exiftool"), {QStringLiteral("-s3"), QStringLiteral("-XResolution"), QStringLiteral("-YResolution"),
                                            QStringLiteral("-ResolutionUnit"), copy});
    ASSERT_TRUE(exif.waitForFinished(30000));
    EXPECT_EQ(c.exif, QString::fromUtf8(exif.readAllStandardOutput()).simplified().toStdString()) << "the saved copy";
    // Closed, and back to Browse for the next photo.
    QAbstractButton* close = button(QStringLiteral("Close"));
    ASSERT_NE(nullptr, close);
    click(close);
    ASSERT_TRUE(waitUntil([] { return KLDocMgr::sharedInstance()->current() == nullptr; }, 10000));
    QAbstractButton* browse = button(QStringLiteral("BROWSE"));
    ASSERT_NE(nullptr, browse);
    click(browse);
    settle(1000);
  }
  EXPECT_TRUE(quit());
}

TEST_F(SendToLayersWindow, APhotoInAFolderThatCannotBeWrittenAsksForAnotherPlace) {
  const QString pictures = homePath(QStringLiteral("Pictures"));
  ASSERT_TRUE(triptest::MakeTrip(pictures));
  const QString trip = pictures + QStringLiteral("/Trip");
  const QString elsewhere = homePath(QStringLiteral("Copies"));
  ASSERT_TRUE(QDir().mkpath(elsewhere));
  // The folder cannot be written (its owner's write bit is off).
  ASSERT_TRUE(QFile::setPermissions(trip, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup));
  struct Restore {
    QString folder;
    ~Restore() { QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); }
  } restore{trip};
  if (QFileInfo(trip).isWritable()) GTEST_SKIP() << "the folder stays writeable for this user (root)";
  ASSERT_TRUE(start(trip));
  answerMessage(QStringLiteral("OK"));
  chooseFolder(elsewhere);
  ASSERT_TRUE(openInLayers(QStringLiteral("IMG_10.jpg")));
  shot(QStringLiteral("layers"));
  bool warned = false;
  for (const QString& message : messagesShown())
    warned = warned || message.contains(QStringLiteral("You do not have write permissions for the chosen photos."));
  EXPECT_TRUE(warned) << messagesShown().join(QStringLiteral(" | ")).toStdString();
  KLDoc* doc = wintest::services().docMgr().current();
  EXPECT_EQ(elsewhere + QStringLiteral("/IMG_10 copy.psd"), doc->docPath());
  EXPECT_TRUE(quit());
}

TEST_F(SendToLayersWindow, CancellingTheAddAsLayerQuestionLeavesBrowseItsModuleButton) {
  const QString pictures = homePath(QStringLiteral("Pictures"));
  ASSERT_TRUE(triptest::MakeTrip(pictures));
  const QString trip = pictures + QStringLiteral("/Trip");
  ASSERT_TRUE(start(trip));
  QAbstractButton* browseButton = button(QStringLiteral("BROWSE"));
  QAbstractButton* layersButton = button(QStringLiteral("LAYERS"));
  ASSERT_NE(nullptr, browseButton);
  ASSERT_NE(nullptr, layersButton);
  ASSERT_TRUE(browseButton->isChecked());

  // Two photos for Layers ask whether the second is a layer of the first; the question is
  // cancelled.
  bool asked = false;
  cancelAddAsLayerQuestion(asked);
  for (const QString& name : {QStringLiteral("IMG_2.jpg"), QStringLiteral("IMG_10.jpg")}) {
    ASSERT_TRUE(waitUntil([&] { return photoCell(name).found(); }, 30000)) << name.toStdString();
    const Cell cell = photoCell(name);
    click(cell.widget, cell.at, Qt::LeftButton, name == QStringLiteral("IMG_2.jpg") ? Qt::NoModifier : Qt::ControlModifier);
  }
  click(layersButton);
  ASSERT_TRUE(waitUntil([&asked] { return asked; }, 20000)) << messagesShown().join(" | ").toStdString();
  ASSERT_TRUE(waitUntil([] {
    KLPlugin* current = KLPluginMgr::sharedInstance()->currentPlugin();
    return current != nullptr && current->isBrowse() && KLPluginMgr::sharedInstance()->pendingEventCount() == 0;
  }, 10000));
  settle(500);
  shot(QStringLiteral("after-cancel"));
  EXPECT_TRUE(browseButton->isChecked()) << "no module button is highlighted";
  EXPECT_FALSE(layersButton->isChecked());
  EXPECT_EQ(nullptr, wintest::services().docMgr().current());
}

TEST_F(SendToLayersWindow, CancellingTheAddAsLayerQuestionFromDevelopLeavesDevelopItsModuleButton) {
  const QString pictures = homePath(QStringLiteral("Pictures"));
  ASSERT_TRUE(triptest::MakeTrip(pictures));
  ASSERT_TRUE(start(pictures + QStringLiteral("/Trip")));
  ASSERT_TRUE(openInLayers(QStringLiteral("IMG_2.jpg")));
  QAbstractButton* browseButton = button(QStringLiteral("BROWSE"));
  QAbstractButton* developButton = button(QStringLiteral("DEVELOP"));
  QAbstractButton* layersButton = button(QStringLiteral("LAYERS"));
  ASSERT_TRUE(browseButton && developButton && layersButton);
  const auto currentIs = [](const char* which) {
    return [which] {
      KLPlugin* current = KLPluginMgr::sharedInstance()->currentPlugin();
      if (current == nullptr || KLPluginMgr::sharedInstance()->pendingEventCount() != 0) return false;
      return QByteArray(which) == "browse" ? current->isBrowse() : current->isLayers() ? false : !current->isBrowse();
    };
  };
  whenModal([](QWidget* modal) {
    if (modal->objectName() != QStringLiteral("KLOpenFilesInLayersDlg")) return false;
    QAbstractButton* ok = button(QStringLiteral("OK"), modal);
    if (ok == nullptr) return false;
    click(ok);
    return true;
  });
  click(browseButton);
  ASSERT_TRUE(waitUntil(currentIs("browse"), 30000));
  ASSERT_TRUE(waitUntil([] { return photoCell(QStringLiteral("IMG_10.jpg")).found(); }, 30000));
  const Cell cell = photoCell(QStringLiteral("IMG_10.jpg"));
  click(cell.widget, cell.at);
  click(developButton);
  ASSERT_TRUE(waitUntil(currentIs("develop"), 30000));
  settle(1000);
  bool asked = false;
  cancelAddAsLayerQuestion(asked);
  click(layersButton);
  ASSERT_TRUE(waitUntil([&asked] { return asked; }, 20000)) << messagesShown().join(" | ").toStdString();
  settle(1000);
  shot(QStringLiteral("after-cancel"));
  EXPECT_TRUE(developButton->isChecked()) << "no module button is highlighted";
  EXPECT_FALSE(layersButton->isChecked());
  EXPECT_FALSE(browseButton->isChecked());
}

}  // namespace
