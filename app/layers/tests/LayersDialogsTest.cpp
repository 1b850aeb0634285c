// The Layers module's two small questions: whether photos sent in are added to the open
// document as layers or opened as new photos (and what the edit options then carry), and
// the warning when leaving Layers for browsing with documents open (stay, go, or save and
// close them first; switching the warning off).
#include "AppTestSupport.h"
#include "AppServicesForTests.h"
#include "DocTestSupport.h"
#include "KLDoc.h"
#include "KLDocMgr.h"
#include "KLOpenFilesInLayersDlg.h"
#include "KLOpenInfo.h"
#include "KLSendToAddAsLayerDlg.h"
#include "KLSettings.h"
#include "LayersTestSupport.h"

#include <ZRAppKit/ZRAlertAnswerer.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/CColorProfileTypes.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

QString q(CFStringRef s) { return ZRQtStringUtils::createQStringFromCFStringRef(s); }

// Runs `act` on the modal dialog of type T once its loop runs.
template <class T>
void whileShown(const std::function<void(T*)>& act) {
  QTimer::singleShot(0, [act] {
    auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
    ASSERT_NE(nullptr, dialog);
    act(dialog);
  });
}

// A window whose saves answer `saveResult` and whose closes take the current document out.
class SavingWindow : public doctest::RecordingWindow {
 public:
  int32_t DoSave(KLDoc* doc, KLSaveInfo&) override {
    saved.append(doc);
    return saveResult;
  }
  void DoClose() override {
    KLDocMgr* docs = &apptest::services().docMgr();
    if (KLDoc* doc = docs->current()) {
      docs->removeDoc(doc, false);
      docs->setCurrent(docs->docAtIndex(0), false);
    }
  }
  int32_t saveResult = 0;
  QList<KLDoc*> saved;
};

class layers_dialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    apptest::clearProductFiles();
    KLSettings::destroySharedInstance();
    ASSERT_TRUE(mDir.isValid());
    mPhoto = mDir.path() + QStringLiteral("/a.jpg");
    QFile(mPhoto).open(QIODevice::WriteOnly);
    apptest::services().docMgr().setWindow(&mWindow);
    apptest::services().docMgr().setEditOptionsDialog({});
  }
  void TearDown() override {
    KLDocMgr* docs = &apptest::services().docMgr();
    while (docs->count() > 0) docs->removeDoc(docs->docAtIndex(0), false);
    docs->setCurrent(nullptr, false);
    docs->setWindow(nullptr);
    KLSendTo::setFolderChooser({});
    ZRAlertAnswerer::setAnswerer({});
    KLSettings::destroySharedInstance();
  }
  // The options a request starts from: a JPEG copy in 8 bits, so that what the dialog
  // writes shows.
  static void startingOptions(KLDocEditOptions& options) {
    options.mAction = kKLDocEditOriginal;
    options.mFileFormat = kZRImageFormatJPEG;
    options.mBitDepth = 8;
    options.mColorProfile = QStringLiteral("sRGB");
  }

  QTemporaryDir mDir;
  QString mPhoto;
  SavingWindow mWindow;
  layerstest::Docs mDocs;
};

TEST_F(layers_dialogs, AddAsLayerAnswersTheChosenActionWithTheModulesCopyFormat) {
  struct Case {
    const char* name;
    std::function<void(KLSendToAddAsLayerDlg*)> press;
    bool answer;
    KLDocEditAction action;
  };
  const Case cases[] = {
      {"New Photo", [](KLSendToAddAsLayerDlg* d) { d->newPhotoButton()->click(); }, true, kKLDocEditCopy},
      {"Add as Layer", [](KLSendToAddAsLayerDlg* d) { d->addAsLayerButton()->click(); }, true, kKLDocEditAsLayer},
      {"Cancel", [](KLSendToAddAsLayerDlg* d) { d->cancelButton()->click(); }, false, kKLDocEditOriginal},
      // The window's close button (and Escape) reject the dialog.
      {"closed", [](KLSendToAddAsLayerDlg* d) { d->reject(); }, false, kKLDocEditOriginal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KLDocEditOptions options;
    startingOptions(options);
    KLSendToAddAsLayerDlg dialog(apptest::context(), nullptr);
    EXPECT_EQ(QStringLiteral("New Photo"), dialog.newPhotoButton()->text());
    EXPECT_EQ(QStringLiteral("Add as Layer"), dialog.addAsLayerButton()->text());
    whileShown<KLSendToAddAsLayerDlg>(c.press);
    QStringList files{mPhoto};
    EXPECT_EQ(c.answer, dialog.run(files, q(kZRHBXPluginIDKestinLayers), true, options));
    EXPECT_EQ(c.action, options.mAction);
    if (c.answer) {
      // The Layers module's copies: 16-bit PSD in the module's colour space, beside the photo.
      EXPECT_EQ(kZRImageFormatPSD, options.mFileFormat);
      EXPECT_EQ(16, options.mBitDepth);
      EXPECT_EQ(q(kZRColorProfileDisplayNameAdobeRGB1998), options.mColorProfile);
      EXPECT_TRUE(options.mModuleDefaults);
    } else {
      EXPECT_EQ(kZRImageFormatJPEG, options.mFileFormat);
      EXPECT_EQ(8, options.mBitDepth);
      EXPECT_EQ(QStringLiteral("sRGB"), options.mColorProfile);
      EXPECT_FALSE(options.mModuleDefaults);
    }
  }
}

TEST_F(layers_dialogs, TheShortQuestionUnlessTheLongOneIsAsked) {
  for (bool longMessage : {true, false}) {
    KLDocEditOptions options;
    KLSendToAddAsLayerDlg dialog(apptest::context(), nullptr);
    QString shown;
    whileShown<KLSendToAddAsLayerDlg>([&shown](KLSendToAddAsLayerDlg* d) {
      shown = d->label()->text();
      d->cancelButton()->click();
    });
    QStringList files{mPhoto};
    dialog.run(files, q(kZRHBXPluginIDKestinLayers), longMessage, options);
    EXPECT_EQ(longMessage ? QStringLiteral("You have a file open in Layers already. Do you want to add \n this photo as "
                                           "a layer, or open it as a new photo?")
                          : QStringLiteral("Do you want to add this photo as a layer, or open it as a new photo?"),
              shown);
  }
}

// Photos whose folder cannot be written need another place for their copies; when the
// user names none, either choice ends as a cancel and the options stay as they were.
TEST_F(layers_dialogs, AChoiceWithoutAPlaceForTheCopiesIsACancel) {
  const QString unwritable = mDir.path() + QStringLiteral("/gone/b.jpg");
  int warnings = 0;
  ZRAlertAnswerer::setAnswerer([&warnings](const ZRAlertRequest&) {
    ++warnings;
    return 0;
  });
  int asked = 0;
  KLSendTo::setFolderChooser([&asked](QWidget*, const QString&, const QString&) {
    ++asked;
    return QString();
  });
  for (bool addAsLayer : {false, true}) {
    SCOPED_TRACE(addAsLayer ? "Add as Layer" : "New Photo");
    KLDocEditOptions options;
    startingOptions(options);
    KLSendToAddAsLayerDlg dialog(apptest::context(), nullptr);
    whileShown<KLSendToAddAsLayerDlg>([addAsLayer](KLSendToAddAsLayerDlg* d) {
      (addAsLayer ? d->addAsLayerButton() : d->newPhotoButton())->click();
    });
    QStringList files{unwritable};
    EXPECT_FALSE(dialog.run(files, q(kZRHBXPluginIDKestinLayers), true, options));
    EXPECT_EQ(kKLDocEditOriginal, options.mAction);
    EXPECT_EQ(kZRImageFormatJPEG, options.mFileFormat);
    EXPECT_TRUE(options.mImageSavePath.isEmpty());
  }
  EXPECT_EQ(2, asked);
  EXPECT_EQ(2, warnings);
}

// The document manager asks the question itself when several photos go to Layers (or
// one while a document is open) and no other dialog was installed.
TEST_F(layers_dialogs, TheDocumentManagerAsksWhenSeveralPhotosGoToLayers) {
  KLOpenInfo request;
  const QString second = mDir.path() + QStringLiteral("/b.jpg");
  QFile(second).open(QIODevice::WriteOnly);
  request.mPhotoPaths = QStringList{mPhoto, second};
  request.mPluginID = q(kZRHBXPluginIDKestinLayers);
  KLDocEditOptions options;
  int shown = 0;
  whileShown<KLSendToAddAsLayerDlg>([&shown](KLSendToAddAsLayerDlg* d) {
    ++shown;
    d->addAsLayerButton()->click();
  });
  EXPECT_TRUE(apptest::services().docMgr().acquireEditOptions(request, options));
  EXPECT_EQ(1, shown);
  EXPECT_EQ(kKLDocEditAsLayer, options.mAction);
  EXPECT_TRUE(request.mRender);

  whileShown<KLSendToAddAsLayerDlg>([](KLSendToAddAsLayerDlg* d) { d->cancelButton()->click(); });
  EXPECT_FALSE(apptest::services().docMgr().acquireEditOptions(request, options));
}

TEST_F(layers_dialogs, OpenFilesWarningAnswersAndTheDontShowAgainBox) {
  struct Case {
    const char* name;
    bool tick;
    std::function<void(KLOpenFilesInLayersDlg*)> press;
    bool answer;
    int settingAfter;
  };
  const Case cases[] = {
      {"OK", false, [](KLOpenFilesInLayersDlg* d) { d->okButton()->click(); }, true, 1},
      {"OK, not again", true, [](KLOpenFilesInLayersDlg* d) { d->okButton()->click(); }, true, 0},
      // Staying in Layers does not switch the warning off, whatever the box says.
      {"Cancel, box ticked", true, [](KLOpenFilesInLayersDlg* d) { d->cancelButton()->click(); }, false, 1},
      {"closed, box ticked", true, [](KLOpenFilesInLayersDlg* d) { d->reject(); }, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KLSettings::sharedInstance()->mWarnOpenFilesInLayers = 1;
    KLOpenFilesInLayersDlg dialog(apptest::context(), nullptr);
    EXPECT_TRUE(dialog.okButton()->isDefault());
    EXPECT_FALSE(dialog.cancelButton()->autoDefault());
    whileShown<KLOpenFilesInLayersDlg>([&c](KLOpenFilesInLayersDlg* d) {
      d->dontWarnMeAgain()->setChecked(c.tick);
      c.press(d);
    });
    EXPECT_EQ(c.answer, dialog.run());
    EXPECT_EQ(c.settingAfter, KLSettings::sharedInstance()->mWarnOpenFilesInLayers);
  }
}

// Save and Close saves and closes every document; the switch goes on only when all of
// them closed, and a document whose save failed stays open.
TEST_F(layers_dialogs, SaveAndCloseAnswersWhatClosingAllReports) {
  for (int32_t saveResult : {0, -1}) {
    SCOPED_TRACE(saveResult);
    KLDocMgr* docs = &apptest::services().docMgr();
    KLDoc* first = mDocs.numbered(1);
    KLDoc* second = mDocs.numbered(2);
    ASSERT_EQ(0, docs->insertDoc(first, 0));
    ASSERT_EQ(0, docs->insertDoc(second, 1));
    docs->setCurrent(first, false);
    mWindow.saveResult = saveResult;
    mWindow.saved.clear();
    KLOpenFilesInLayersDlg dialog(apptest::context(), nullptr);
    whileShown<KLOpenFilesInLayersDlg>([](KLOpenFilesInLayersDlg* d) { d->saveAndCloseButton()->click(); });
    EXPECT_EQ(saveResult == 0, dialog.run());
    EXPECT_EQ(saveResult == 0 ? 0 : 2, docs->count());
    EXPECT_EQ(saveResult == 0 ? 2 : 1, mWindow.saved.size());
    while (docs->count() > 0) docs->removeDoc(docs->docAtIndex(0), false);
    docs->setCurrent(nullptr, false);
  }
}

}  // namespace
