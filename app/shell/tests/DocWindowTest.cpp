// The main window's documents: the three edit actions of an opened photo (a copy with a
// free "name copy" path, the original, layers added to the current document), and closing
// with Save, Don't Save and Cancel through the answerer, where a failed save keeps the
// document open and stops closeAll.
#include "DocTestSupport.h"
#include "AppServicesForTests.h"
#include "KLDrawMgr.h"
#include "ToolTestSupport.h"
#include "KLDocMgr.h"
#include "KLMainWindow.h"
#include "KLOpenInfo.h"
#include "KLSettings.h"
#include "KLShutdownCmd.h"
#include "KLToolFactory.h"

#include <HBX/HBXToolCtrlrBase.h>
#include <HBX/HBXToolManager.h>

#include <ZRCore/ZRErrors.h>

#include <QDir>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

class DocWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    apptest::clearProductFiles();
    KLSettings::destroySharedInstance();
    ASSERT_TRUE(mFolder.isValid());
    mWindow = std::make_unique<KLMainWindow>(apptest::context());
    ASSERT_EQ(0, mWindow->initialize());
  }
  void TearDown() override {
    KLDocMgr* docs = &apptest::services().docMgr();
    while (docs->current() != nullptr) docs->close(kKLCloseWithoutSaving);
    KLShutdownCmd command;
    mWindow->addShutdownSteps(command);
    command.execute();
    mWindow.reset();
    KLSettings::destroySharedInstance();
  }
  QString writePSD(const QString& folder, const char* name, const std::vector<doctest::ColorLayer>& layers) {
    QDir().mkpath(folder);
    const QString file = QDir(folder).filePath(QString::fromLatin1(name));
    __ZRDoc* doc = doctest::makeLayeredDoc(16, 12, 8, layers);
    doctest::writeDoc(doc, file, kZRImageFormatPSD);
    ZRDocRelease(doc);
    return file;
  }
  int open(const QString& file, KLDocEditAction action) {
    KLOpenInfo request;
    request.mPhotoPaths = QStringList{file};
    request.mShowDialog = false;
    request.mUseLastOptions = false;
    request.mEditOptions.mAction = action;
    return apptest::services().docMgr().loadDocs(request);
  }

  QTemporaryDir mFolder;
  std::unique_ptr<KLMainWindow> mWindow;
};

TEST_F(DocWindow, EditActionsMakeACopyOpenTheOriginalOrAddLayers) {
  KLDocMgr* docs = &apptest::services().docMgr();
  const QString beach = writePSD(mFolder.path(), "beach.psd", {{"Sand", {1, 1, 0, 1}}, {"Sea", {0, 0, 1, 1}}});

  // Copies: a free name beside the photo, the counter once the name is taken by an open
  // document, then by a file.
  ASSERT_EQ(1, open(beach, kKLDocEditCopy));
  ASSERT_EQ(1, open(beach, kKLDocEditCopy));
  EXPECT_EQ(QDir(mFolder.path()).filePath(QStringLiteral("beach copy.psd")), docs->docAtIndex(0)->docPath());
  EXPECT_EQ(QDir(mFolder.path()).filePath(QStringLiteral("beach copy 1.psd")), docs->docAtIndex(1)->docPath());
  QFile(QDir(mFolder.path()).filePath(QStringLiteral("beach copy 2.psd"))).open(QIODevice::WriteOnly);
  ASSERT_EQ(1, open(beach, kKLDocEditCopy));
  EXPECT_EQ(QDir(mFolder.path()).filePath(QStringLiteral("beach copy 3.psd")), docs->docAtIndex(2)->docPath());
  EXPECT_EQ(0, docs->docAtIndex(0)->fileCount());
  EXPECT_EQ(1, docs->docAtIndex(0)->dirty());

  // The original: its own path, counted as a file of its own, clean.
  ASSERT_EQ(1, open(beach, kKLDocEditOriginal));
  KLDoc* original = docs->current();
  ASSERT_EQ(docs->docAtIndex(3), original);
  EXPECT_EQ(beach, original->docPath());
  EXPECT_EQ(1, original->fileCount());
  EXPECT_EQ(0, original->dirty());
  EXPECT_EQ(2, original->layerCount());
  EXPECT_EQ(4, mWindow->docTabs()->count());
  EXPECT_EQ(3, mWindow->docTabs()->currentIndex());
  // Modules reach the deferred drawing through the window.
  EXPECT_EQ(static_cast<HBXDrawMgr*>(&apptest::services().drawMgr()), mWindow->host()->sharedDrawMgr());
  // Shown in its tab's preview widget; its tools reach the window as their host.
  EXPECT_NE(nullptr, original->previewWidget());
  KLToolFactory::add(kHBXPreviewerToolPan,
                     [](HBXPreviewerToolName, const KLToolServices&) { return new HBXToolCtrlrBase(); });
  HBXToolCtrlrBase* pan = original->toolManager()->GetTool(kHBXPreviewerToolPan);
  tooltest::restoreTools({kHBXPreviewerToolPan});
  ASSERT_NE(nullptr, pan);
  EXPECT_EQ(mWindow->host(), pan->GetHost());
  EXPECT_EQ(static_cast<HBXDoc*>(original), pan->GetDoc());

  // As a layer: the photo's layers go on top of the current document; no new document.
  const QString sun = writePSD(mFolder.path(), "sun.psd", {{"Sun", {1, 0.5f, 0, 1}}});
  ASSERT_EQ(1, open(sun, kKLDocEditAsLayer));
  EXPECT_EQ(4, docs->count());
  EXPECT_EQ(original, docs->current());
  ASSERT_EQ(3, original->layerCount());
  EXPECT_EQ(QStringLiteral("Sun"), original->layerName(original->layerIDAtIndex(0)));
  EXPECT_EQ(1, original->dirty());

  // Out of range and unknown ids answer neutral values.
  EXPECT_EQ(nullptr, docs->docAtIndex(4));
  EXPECT_EQ(nullptr, docs->docAtIndex(-1));
  EXPECT_EQ(0, original->layerIDAtIndex(9));
  EXPECT_EQ(-1, original->indexOfLayerWithID(123456));
  EXPECT_FALSE(original->layerVisible(123456, 1));
  EXPECT_TRUE(original->layerName(123456).isEmpty());
}

// Answers "save-file" with the proposed path and every box with the button of that text.
class ButtonAnswerer {
 public:
  explicit ButtonAnswerer(QString button) : mButton(std::move(button)) {
    ZRAlertAnswerer::setAnswerer([this](const ZRAlertRequest& request) {
      requests.push_back(request);
      if (request.kind == QLatin1String("save-file")) return 0;
      return static_cast<int>(request.buttons.indexOf(mButton));
    });
  }
  ~ButtonAnswerer() { ZRAlertAnswerer::setAnswerer({}); }
  std::vector<ZRAlertRequest> requests;

 private:
  QString mButton;
};

TEST_F(DocWindow, AFailedSaveKeepsTheDocumentOpenAndStopsCloseAll) {
  KLDocMgr* docs = &apptest::services().docMgr();
  const QString gone = mFolder.filePath(QStringLiteral("gone"));
  const QString first = writePSD(mFolder.path(), "one.psd", {{"One", {1, 0, 0, 1}}});
  const QString second = writePSD(gone, "two.psd", {{"Two", {0, 1, 0, 1}}});
  const QString third = writePSD(mFolder.path(), "three.psd", {{"Three", {0, 0, 1, 1}}});
  for (const QString& file : {first, second, third}) ASSERT_EQ(1, open(file, kKLDocEditOriginal));
  for (int i = 0; i < 3; ++i) docs->docAtIndex(i)->SetDirty(1);
  // The second photo's folder goes away: its save cannot be written anywhere it is asked.
  ASSERT_TRUE(QDir(gone).removeRecursively());

  {
    ButtonAnswerer cancel(QStringLiteral("Cancel"));  // the failure box's Cancel
    EXPECT_FALSE(docs->closeAll(kKLCloseSave));
    // The third (current) was saved and closed; the second failed and is still open and
    // current, with its unsaved changes.
    ASSERT_EQ(2, docs->count());
    EXPECT_EQ(docs->docAtIndex(1), docs->current());
    EXPECT_EQ(QDir(gone).filePath(QStringLiteral("two.psd")), docs->current()->docPath());
    EXPECT_EQ(1, docs->current()->dirty());
    EXPECT_EQ(2, mWindow->docTabs()->count());
    bool failureShown = false;
    for (const ZRAlertRequest& request : cancel.requests)
      failureShown = failureShown || request.text.contains(QStringLiteral("could not be saved"));
    EXPECT_TRUE(failureShown);
  }
  // Closing it by asking: Save fails again and keeps it; Cancel keeps it; Don't Save closes.
  {
    ButtonAnswerer save(QStringLiteral("Save"));
    // "Save" in the question, then the failure box has no "Save": -1 closes it as Escape.
    EXPECT_FALSE(docs->close(kKLCloseAsk));
    EXPECT_EQ(2, docs->count());
  }
  {
    ButtonAnswerer cancel(QStringLiteral("Cancel"));
    EXPECT_FALSE(docs->close(kKLCloseAsk));
    EXPECT_EQ(2, docs->count());
  }
  {
    // Closing a document of the old preview drops the tiles waiting to be drawn for it.
    apptest::services().drawMgr().signalDeferredDrawNeeded(0);
    ButtonAnswerer discard(QStringLiteral("Don't Save"));
    EXPECT_TRUE(docs->close(kKLCloseAsk));
    EXPECT_EQ(1, docs->count());
    EXPECT_FALSE(apptest::services().drawMgr().requestPending());
    EXPECT_EQ(first, docs->current()->docPath());
  }
  // The saved one was really written: it opens again with its layer.
  EXPECT_TRUE(QFileInfo::exists(third));
  {
    ButtonAnswerer save(QStringLiteral("Save"));
    EXPECT_TRUE(docs->close(kKLCloseAsk));
    EXPECT_EQ(0, docs->count());
  }
  EXPECT_EQ(1, open(third, kKLDocEditOriginal));
  EXPECT_EQ(1, docs->current()->layerCount());
}

}  // namespace
