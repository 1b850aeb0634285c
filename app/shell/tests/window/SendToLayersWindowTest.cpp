// A photo sent from browse to Layers is edited as a copy with the module's defaults: a
// 16-bit Adobe RGB (1998) Photoshop document named "<photo> copy.psd" beside the photo. A
// photo in a folder that cannot be written asks for another place first: the write
// permission warning, then a folder chooser; the copy is named in the folder chosen.
#include "FilmstripSupport.h"
#include "WindowTest.h"

#include "KLDoc.h"
#include "KLDocMgr.h"
#include "KLPlugin.h"
#include "KLPluginMgr.h"
#include "TripFixture.h"

#include <ZRAppKit/ZRWelcomeWindow.h>
#include <ZRCore/ZRColorProfile.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRQtCore/ZRQtStringUtils.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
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
             KLDocMgr::sharedInstance()->current() != nullptr;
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
  KLDoc* doc = KLDocMgr::sharedInstance()->current();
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
  KLDoc* doc = KLDocMgr::sharedInstance()->current();
  EXPECT_EQ(elsewhere + QStringLiteral("/IMG_10 copy.psd"), doc->docPath());
  EXPECT_TRUE(quit());
}

}  // namespace
