// The file-operation service's refusals, questions and clipboard: what it refuses before
// anything runs, the trash question and its cancel, the rename entry's text, pasting what
// no longer exists, and the pauses its browser delegate makes, each resumed.
#include "FileOpTestSupport.h"
#include "AppServicesForTests.h"

#include "KLFileOpServiceDelegateShared.h"
#include "KLUtils.h"

#include <ZRQtPreview/ZRPreviewSvc.h>

#include <ZRCore/ZRErrors.h>

#include <QClipboard>
#include <QMimeData>

namespace fileoptest {
namespace {

// The tree here is deliberately small. Since a.jpg is not a raw photo, a.xmp does not join its
// group and has to be selected by itself to be part of an operation.
class fileop_service : public FileOpTree {
 protected:
  void SetUp() override {
    FileOpTree::SetUp();
    write("Trip/a.jpg", "a");
    write("Trip/b.jpg", "b");
    write("Trip/a.xmp", "<x/>");
    ASSERT_TRUE(QDir().mkpath(at("Trip/Sub")));
    ASSERT_TRUE(QDir().mkpath(at("Other")));
  }
  // An empty "to" leaves the destination empty, as trash and rename need. The caller holds a
  // reference to the result and must Release it.
  KLFileOpItemGroups* groups(const QList<ZRQtPath>& paths, const QString& to = QString()) const {
    return KLFileUtils::createFileOperation(paths, to.isEmpty() ? ZRQtPath() : folder(to));
  }
};

TEST_F(fileop_service, RefusalsRunNothing) {
  mDelegate->refusedFolders << at("Other");
  Answers answers([](const ZRAlertRequest&) { return 0; });
  // Loaded without a destination so that each group can get its own folder. The first is
  // acceptable and the second is refused, yet a.jpg must not turn up in Trip/Sub: the refusal
  // covers the whole selection before its first group runs.
  KLFileOpItemGroups* copy = KLFileOpItemGroups::loadFromPaths({file("Trip/a.jpg"), file("Trip/b.jpg")});
  copy->itemAt(0)->setDestinationFolder(folder("Trip/Sub"));
  copy->itemAt(1)->setDestinationFolder(folder("Other"));
  EXPECT_EQ(-1, service()->copySelection(copy));  // the second group's folder is refused
  copy->Release();
  EXPECT_FALSE(QFile::exists(at("Trip/Sub/a.jpg")));

  // Only sidecars: nothing visible to trash, no question.
  KLFileOpItemGroups* sidecars = groups({file("Trip/a.xmp")});
  EXPECT_EQ(-1, service()->recycleSelection(sidecars));
  sidecars->Release();
  EXPECT_TRUE(answers.asked.empty());

  // A volume's root is never trashed or renamed.
  KLFileOpItemGroups* root = KLFileOpItemGroups::loadFromPaths({ZRQtPath("/", true), file("Trip/a.jpg")});
  EXPECT_EQ(-1, service()->recycleSelection(root));
  EXPECT_EQ(-1, service()->rename(root, kFileOpContextBrowser));
  root->Release();
  // An ASSERT, because back() on an empty list is undefined behaviour.
  ASSERT_FALSE(answers.asked.empty());
  EXPECT_EQ(answers.asked.back().title, "Permission Denied");

  // Files and folders in one rename.
  KLFileOpItemGroups* mixed = groups({file("Trip/a.jpg"), file("Trip/b.jpg"), folder("Trip/Sub")});
  EXPECT_EQ(-1, service()->rename(mixed, kFileOpContextBrowser));
  mixed->Release();
  // The last alert was "Permission Denied", so a different title here shows that the mixed rename
  // raised its own.
  EXPECT_EQ(answers.asked.back().title, "Cannot rename");

  // Moving into the folder the item is in runs nothing.
  KLFileOpItemGroups* inPlace = groups({file("Trip/a.jpg")}, "Trip");
  EXPECT_EQ(0, service()->moveSelection(inPlace));
  inPlace->Release();
  // This counts for every call above as well: neither the refusals nor the move in place reached
  // the delegate's begin.
  EXPECT_EQ(mDelegate->begins, 0);
  EXPECT_FALSE(service()->canUndo());
}

TEST_F(fileop_service, TheTrashQuestionAndItsCancel) {
  Answers previous([](const ZRAlertRequest&) { return 0; });
  // Puts a real operation on the undo stack, so the cancelled trash has something it could wrongly
  // displace.
  ASSERT_EQ(0, service()->createDir(folder("Trip")));
  ASSERT_TRUE(service()->canUndo());
  QString asked;
  Answers answers([&](const ZRAlertRequest& request) {
    asked = request.title + ": " + request.text;
    return Answers::button(request, "Cancel");
  });
  KLFileOpItemGroups* trash = groups({file("Trip/a.jpg"), file("Trip/b.jpg")});
  EXPECT_EQ(kUserCancelledErr, service()->recycleSelection(trash));
  trash->Release();
  EXPECT_EQ(asked, "Remove Files: Are you sure you want to move 2 items to the Trash?");
  EXPECT_TRUE(QFile::exists(at("Trip/a.jpg")));
  // The earlier operation is still the one to undo.
  ASSERT_TRUE(service()->canUndo());
  // Undoing must remove the new folder. Had the cancelled trash replaced the entry, "untitled
  // folder" would still be there.
  service()->undo();
  EXPECT_FALSE(QFile::exists(at("Trip/untitled folder")));
}

TEST_F(fileop_service, TheRenameEntryNamesWhatIsSelected) {
  // The entry's state is looser than the operation: a folder with a file reads "Rename Files" and
  // is enabled, although rename() then refuses such a mix. A list holding just an empty path
  // counts as no selection.
  struct Case {
    QList<ZRQtPath> paths;
    const char* text;
    bool enabled;
  };
  const Case cases[] = {
      {{}, "Rename", false},
      {{file("Trip/a.jpg")}, "Rename File", true},
      {{file("Trip/a.jpg"), file("Trip/b.jpg")}, "Rename Files", true},
      {{folder("Trip/Sub")}, "Rename Folder", true},
      {{folder("Trip/Sub"), folder("Other")}, "Rename Folders", true},
      {{folder("Trip/Sub"), file("Trip/a.jpg")}, "Rename Files", true},
      {{ZRQtPath()}, "Rename", false},
  };
  for (const Case& c : cases) {
    // Declared inside the loop so that no case can pass on the text left by the one before.
    QString text;
    EXPECT_EQ(c.enabled, service()->getMenuRenameStatus(c.paths, text)) << c.text;
    EXPECT_EQ(text, c.text);
  }
}

TEST_F(fileop_service, PastingTakesLocalFilesOnlyAndWarnsWhenNoneIsLeft) {
  // One file that exists, one remote address and one local file that is missing. The clipboard
  // query keeps just the first, while the plain URL conversion drops only the remote one and
  // returns two paths.
  QList<QUrl> urls{QUrl::fromLocalFile(at("Trip/a.jpg")), QUrl(QStringLiteral("https://example.invalid/b.jpg")),
                   QUrl::fromLocalFile(at("Trip/none.jpg"))};
  auto* data = new QMimeData();
  data->setUrls(urls);
  // The clipboard takes ownership of the data, so it is not deleted here.
  QApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
  ASSERT_TRUE(service()->hasPastItems());
  EXPECT_EQ(KLUtils::clipboardPaths(), (QList<ZRQtPath>{file("Trip/a.jpg")}));
  EXPECT_EQ(KLFileOp::createPathListFromUrls(urls), (QStringList{at("Trip/a.jpg"), at("Trip/none.jpg")}));
  ASSERT_EQ(0, service()->pasteToTarget(folder("Other")));
  EXPECT_EQ(apptest::readFile(at("Other/a.jpg")), "a");

  service()->copySelectionToPasteBuffer({file("Trip/gone.jpg")});
  Answers answers([](const ZRAlertRequest&) { return 0; });
  // Having nothing left to paste is reported by an alert, not by an error code: the result is
  // still 0.
  EXPECT_EQ(0, service()->pasteToTarget(folder("Other")));
  ASSERT_EQ(answers.asked.size(), 1u);
  EXPECT_EQ(answers.asked.front().title, "No items to copy");
  // The clipboard is shared by the whole process, and later tests would otherwise find these paths
  // on it.
  QApplication::clipboard()->clear(QClipboard::Clipboard);
}

// A browser delegate that sees a name taken as the operation begins.
class TakingDelegate : public KLFileOpServiceDelegateShared {
 public:
  TakingDelegate() : KLFileOpServiceDelegateShared(apptest::context()) {}
  QString path;
  // Writing the file here, not in the test body, keeps the name free until the operation begins,
  // so the collision meets a rename already under way. The base class still does its own begin
  // work afterwards.
  int32_t fileOperationBegin(KLFileOpMsg& message) override {
    writeBytes(path, "theirs");
    return KLFileOpServiceDelegateShared::fileOperationBegin(message);
  }
};

TEST_F(fileop_service, EveryPauseOfTheBrowserDelegateIsResumedEvenWhenTheRenameFails) {
  ASSERT_EQ(0, ZRPreviewSvc::startService());
  Answers answers([](const ZRAlertRequest& request) {
    // Only the base name is typed; the extension is kept, so a.jpg aims at z.jpg, the path the
    // delegate occupies.
    if (request.kind == "dialog") typeInto("KLRenameDialog", "mNameLE", "z");
    return 0;
  });
  auto* delegate = new TakingDelegate();
  delegate->path = at("Trip/z.jpg");
  delegate->activate();
  KLFileOpItemGroups* rename = groups({file("Trip/a.jpg")});
  const int32_t result = service()->rename(rename, kFileOpContextBrowser);
  rename->Release();
  delegate->deactivate();
  delegate->Release();
  // Gives the service back the fixture's delegate, now that the local one has been released.
  service()->setDelegate(mDelegate);
  EXPECT_TRUE(KLFileOp::isFileExistsError(result));
  EXPECT_EQ(apptest::readFile(at("Trip/z.jpg")), "theirs");
  // Paused once by the rename's begin, resumed by its end: a resume now has nothing to pair.
  EXPECT_EQ(kZRBadArgumentErr, ZRPreviewSvc::sharedInstance()->resume());
  // The same pairing check for the catalogue's watcher: an end without an open begin is a bad
  // argument.
  EXPECT_EQ(kZRBadArgumentErr, catalogue()->dataSourceWatcher()->fileOperationEnd(true));
  ZRPreviewSvc::shutdownService();
}

}  // namespace
}  // namespace fileoptest
