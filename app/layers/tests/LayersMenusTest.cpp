// The Layers module's menus: which File entries a document allows (and Revert only while
// its file is there), Undo and Redo across the file operations and the document with the
// tool's gesture rule checked again on the key, the masking-bug opacity checks and the
// View menu's zoom and background entries.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"
#include "DocTestSupport.h"
#include "LayersTestSupport.h"
#include "LayersToolFakes.h"
#include "ToolTestSupport.h"

#include "KLDoc.h"
#include "KLDocMgr.h"
#include "KLFileOpService.h"
#include "KLLayersPlugin.h"
#include "KLSettings.h"
#include "KLToolFactory.h"

#include <HBX/HBXToolManager.h>
#include <HBX/HBXUndoStack.h>
#include <TestKit/FakeCatalogue.h>
#include <TestKit/FakeHost.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRImaging/ZRPreviewModel.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QUndoCommand>

#include <gtest/gtest.h>

namespace {

// The entry of the text in the menu or one of its submenus.
QAction* entry(QMenu* menu, const QString& text) {
  // The search goes depth first and the first match wins: an action's own text is compared before
  // its submenu is entered. The whole text must match, trailing dots included, and the tests use
  // the result without a null check, so a renamed menu entry has to be renamed here too.
  for (QAction* action : menu->actions()) {
    if (action->text() == text) return action;
    if (action->menu() != nullptr)
      if (QAction* inner = entry(action->menu(), text)) return inner;
  }
  return nullptr;
}

// A crop tool in the middle of a drag (its history must stay still) that cannot zoom.
class GesturingCrop : public layerstest::FakeCrop {
 public:
  // Starts true, so a crop made by the factory is in mid-gesture from its first moment; a test
  // ends the gesture by setting modal to false.
  bool IsInModalState() const override { return modal; }
  bool SupportsZoom() const override { return false; }
  bool modal = true;
};

// A step that counts its undos and redos.
class CountingCommand : public QUndoCommand {
 public:
  // The counters are held by reference and belong to the test, which reads them after each
  // trigger. Pushing a command on an undo stack runs redo() once, so a counter of redos already
  // stands at 1 after one push.
  CountingCommand(int& undos, int& redos) : mUndos(undos), mRedos(redos) {}
  void undo() override { ++mUndos; }
  void redo() override { ++mRedos; }

 private:
  int& mUndos;
  int& mRedos;
};

// Closes nothing by itself: counts the closes the module asks for.
class ClosingWindow : public doctest::RecordingWindow {
 public:
  // The request is not passed on, so the document under test stays usable after a revert and its
  // path can still be compared.
  void DoClose() override { ++closes; }
  int closes = 0;
};

// Joins the shared module to a fake host, a fake catalogue and a window that records. The module,
// the document manager, the file operations and the settings outlive a single test, so whatever
// SetUp or a test changes in them has to be put back in TearDown. Tests make a document current,
// emit a menu's aboutToShow to refresh its entries, then read or trigger them.
class layers_menus : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    ASSERT_TRUE(mFolder.isValid());
    // The fixture holds this reference itself: TearDown first takes the catalogue out of the
    // explore service and then releases it.
    mCatalogue = new FakeCatalogue();
    ZRExploreService::setSharedInstance(mCatalogue);
    // The module is one shared instance, so each test has to hand it its own host. The menus must
    // exist before file(), edit() or view() looks anything up.
    plugin()->startup(&mHost, nullptr);
    plugin()->buildMenusIfNecessary();
    KLDocMgr* docs = &apptest::services().docMgr();
    docs->setWindow(&mWindow);
    // From here on, choosing the crop tool on a document's tool manager yields a GesturingCrop,
    // which the gesture test relies on in its cast and the zoom test for a tool without zoom.
    KLToolFactory::add(kHBXPreviewerToolCrop, [](HBXPreviewerToolName, const KLToolServices&) -> HBXToolCtrlrBase* {
      return new GesturingCrop();
    });
  }
  void TearDown() override {
    KLDocMgr* docs = &apptest::services().docMgr();
    // The module lets go of the document first, while it is still alive; the documents are
    // released later, in the destructor.
    plugin()->onTargetDocChanged(nullptr);
    doctest::forgetOpenDocs(apptest::services().docMgr());
    docs->setWindow(nullptr);
    // This stack belongs to the shared services. A step left on it would be undone ahead of the
    // next test's document steps.
    apptest::services().fileOps().clearUndoStack();
    tooltest::restoreTools({kHBXPreviewerToolCrop});
    ZRExploreService::setSharedInstance(nullptr);
    mCatalogue->Release();
    // Drops the stored masking-bug opacity and background colour, so the next test does not start
    // with them.
    KLSettings::destroySharedInstance();
  }
  static KLLayersPlugin* plugin() { return KLLayersPlugin::sharedInstance(); }
  QAction* file(const char* text) const { return entry(plugin()->fileMenu(), QString::fromLatin1(text)); }
  QAction* edit(const char* text) const { return entry(plugin()->editMenu(), QString::fromLatin1(text)); }
  QAction* view(const char* text) const { return entry(plugin()->viewMenu(), QString::fromLatin1(text)); }
  // Both the manager and the module are told, since the module is not left to learn of the change
  // from the manager here. A null doc stands for no document.
  void makeCurrent(KLDoc* doc) {
    apptest::services().docMgr().setCurrent(doc, false);
    plugin()->onTargetDocChanged(doc);
  }
  // A two-layer document whose file is `name` in the test's folder (written as a PNG).
  KLDoc* openedFile(const char* name) {
    // The file is really written, because Revert depends on its being on disk. Asking for the same
    // name again writes it afresh, even after an earlier case deleted it.
    const QString path = mFolder.filePath(QString::fromLatin1(name));
    __ZRDoc* native = doctest::makeLayeredDoc(16, 16, 8, {{"Top", {1, 0, 0, 1}}, {"Bottom", {0, 0, 1, 1}}});
    doctest::writeDoc(native, path, kZRImageFormatPNG);
    CFURLRef url = ZRQtStringUtils::createFileSystemRepresentationFromQString(path, false);
    // The path is set before the load, so that the KLDoc is taken for an opened file and not for
    // an untitled one.
    ZRDocSetPath(native, url);
    CFRelease(url);
    auto* doc = new KLDoc(apptest::context());
    doc->bindPreviewModel(model());
    EXPECT_EQ(0, doc->loadNativeDoc(native, kKLDocLoadFile, -1, kHBXPreviewerOld, false));
    // Ends this function's own reference to the native document. The reference to the KLDoc goes
    // to mOwned and is released by the destructor, so callers must not release what they get.
    ZRDocRelease(native);
    mOwned.push_back(doc);
    return doc;
  }
  __ZRPreviewModel* model() {
    // Made on first use and shared by every document that openedFile() makes in the test.
    if (mModel == nullptr) mModel = ZRPreviewModelCreate();
    return mModel;
  }
  // Runs after TearDown, when the module has been given a null document. The documents go before
  // the preview model they were bound to.
  ~layers_menus() override {
    for (KLDoc* doc : mOwned) doc->Release();
    if (mModel != nullptr) ZRPreviewModelRelease(mModel);
  }

  QTemporaryDir mFolder;
  FakeCatalogue* mCatalogue = nullptr;
  FakeHost mHost;
  ClosingWindow mWindow;
  layerstest::Docs mDocs;
  std::vector<KLDoc*> mOwned;
  __ZRPreviewModel* mModel = nullptr;
};

TEST_F(layers_menus, FileEntriesFollowTheDocumentAndRevertNeedsItsFile) {
  enum Kind { kNone, kClean, kDirty, kDirtyFileGone, kUntitled, kProxy };
  struct Case {
    const char* what;
    Kind kind;
    // The expected enabled states. `fresh` is for New..., and `close` stands for four entries that
    // share one rule here: Close, Close All, Add Layer(s) from File... and Print....
    bool save, saveAs, revert, fresh, close;
  } const cases[] = {
      {"no document", kNone, false, false, false, true, false},
      {"a clean opened file", kClean, false, true, false, true, true},
      {"an edited file", kDirty, true, true, true, true, true},
      {"an edited file deleted meanwhile", kDirtyFileGone, true, true, false, true, true},
      {"a new untitled document", kUntitled, true, true, false, true, true},
      {"a document of the plug-in proxy", kProxy, true, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KLDoc* doc = nullptr;
    if (c.kind == kUntitled) {
      doc = mDocs.numbered(2);
      ASSERT_TRUE(doc->untitled());
    } else if (c.kind != kNone) {
      doc = openedFile("photo.png");
      ASSERT_FALSE(doc->untitled());
      doc->SetDirty(c.kind == kDirty || c.kind == kDirtyFileGone ? 1 : 0);
      // The proxy document is left clean, so its enabled Save comes from being a proxy and not
      // from an edit: the clean opened file has Save off.
      doc->setProxyDoc(c.kind == kProxy);
      if (c.kind == kDirtyFileGone) {
        ASSERT_TRUE(QFile::remove(doc->docPath()));
      }
    }
    makeCurrent(doc);
    // The entries are brought up to date when the menu is about to show. Emitting the signal does
    // this without opening a menu, and it must come after the document is made current.
    emit plugin()->fileMenu()->aboutToShow();
    EXPECT_EQ(c.save, file("Save")->isEnabled());
    EXPECT_EQ(c.saveAs, file("Save As...")->isEnabled());
    EXPECT_EQ(c.revert, file("Revert To Saved")->isEnabled());
    EXPECT_EQ(c.fresh, file("New...")->isEnabled());
    for (const char* text : {"Close", "Close All", "Add Layer(s) from File...", "Print..."})
      EXPECT_EQ(c.close, file(text)->isEnabled()) << text;
  }
}

TEST_F(layers_menus, RevertReopensTheFileAndDoesNothingOnceTheFileIsGone) {
  KLDoc* gone = openedFile("gone.png");
  gone->SetDirty(1);
  ASSERT_TRUE(QFile::remove(gone->docPath()));
  makeCurrent(gone);
  // The key or a stale menu reaches the slot whatever the entry showed.
  file("Revert To Saved")->trigger();
  EXPECT_EQ(0, mWindow.closes) << "the edited document was closed with no file to reopen";
  EXPECT_TRUE(mWindow.docs.empty());

  // The same steps with the file in place. The window's counts are not reset in between: the first
  // half must have left them at zero for the 1 and 1 below to hold.
  KLDoc* kept = openedFile("kept.png");
  kept->SetDirty(1);
  makeCurrent(kept);
  file("Revert To Saved")->trigger();
  EXPECT_EQ(1, mWindow.closes);
  ASSERT_EQ(1u, mWindow.docs.size()) << "the file is opened again";
  EXPECT_EQ(kept->docPath(), mWindow.docs[0]->docPath());
}

TEST_F(layers_menus, UndoWalksTheFileOperationsFirstAndADocumentStepClearsThem) {
  KLDoc* doc = mDocs.numbered(2);
  makeCurrent(doc);
  int docUndos = 0, docRedos = 0, fileUndos = 0, fileRedos = 0;
  doc->undoStack()->push(new CountingCommand(docUndos, docRedos));
  // The file operation has to be pushed after the document step, because a document step clears
  // this stack, as checked further down.
  apptest::services().fileOps().undoStack()->push(new CountingCommand(fileUndos, fileRedos));

  emit plugin()->editMenu()->aboutToShow();
  EXPECT_FALSE(edit("Adjust Canvas Size...")->isEnabled()) << "not while the file operations hold the history";
  edit("Undo")->trigger();
  EXPECT_EQ(1, fileUndos) << "a file operation of the mini browser is undone first";
  EXPECT_EQ(0, docUndos);
  edit("Redo")->trigger();
  // One redo from the push and one from the menu.
  EXPECT_EQ(2, fileRedos);

  // A new document step: Undo and Redo act on the document from now on.
  doc->undoStack()->push(new CountingCommand(docUndos, docRedos));
  EXPECT_FALSE(apptest::services().fileOps().canUndo());
  edit("Undo")->trigger();
  // The document now holds two steps and only the newer one is undone. That leaves one to undo and
  // one to redo, so both entries are expected on below.
  EXPECT_EQ(1, docUndos);
  EXPECT_EQ(1, fileUndos);
  emit plugin()->editMenu()->aboutToShow();
  EXPECT_TRUE(edit("Undo")->isEnabled());
  EXPECT_TRUE(edit("Redo")->isEnabled());
  EXPECT_FALSE(edit("Copy")->isEnabled());
  EXPECT_TRUE(edit("Adjust Canvas Size...")->isEnabled());

  // Without a document the dialog has nothing to show: it is not opened.
  makeCurrent(nullptr);
  // Called directly, so the check covers the slot itself and not just the state of its entry.
  plugin()->OnAdjustCanvasSizeMenuSlot();
  EXPECT_EQ(nullptr, QApplication::activeModalWidget());
}

TEST_F(layers_menus, DuringAToolsGestureUndoAndRedoAreOffEvenByTheirKeys) {
  KLDoc* doc = mDocs.numbered(2);
  doc->SetTargetLayer(0);
  makeCurrent(doc);
  int undos = 0, redos = 0;
  doc->undoStack()->push(new CountingCommand(undos, redos));
  doc->undoStack()->push(new CountingCommand(undos, redos));
  // Two steps pushed and one undone: there is something to undo and something to redo, so only the
  // gesture can turn the entries off. The counts now stand at 1 undo and 2 redos.
  doc->undoStack()->undo();
  ASSERT_EQ(1, undos);
  doc->toolManager()->SetCurrentTool(kHBXPreviewerToolCrop, 0);
  auto* crop = dynamic_cast<GesturingCrop*>(doc->toolManager()->CurrentTool());
  ASSERT_NE(nullptr, crop);

  emit plugin()->editMenu()->aboutToShow();
  EXPECT_FALSE(edit("Undo")->isEnabled());
  EXPECT_FALSE(edit("Redo")->isEnabled());
  EXPECT_FALSE(edit("Adjust Canvas Size...")->isEnabled());
  // The stack's own signals may have left the entries on; the slots look again.
  plugin()->OnUndoMenuSlot();
  plugin()->OnRedoMenuSlot();
  EXPECT_EQ(1, undos);
  EXPECT_EQ(2, redos);

  // With the gesture over, the same slots on the same stack act again, which shows that the
  // gesture alone held them back.
  crop->modal = false;
  plugin()->OnUndoMenuSlot();
  EXPECT_EQ(2, undos);
  plugin()->OnRedoMenuSlot();
  EXPECT_EQ(3, redos);
}

TEST_F(layers_menus, MaskingBugOpacityChecksTheStoredValueAndOtherValuesCheckAHundred) {
  makeCurrent(mDocs.numbered(1));
  const QStringList texts = {"100%", "80%", "60%", "40%", "20%"};
  struct Case {
    int stored;
    // The stored 50 and 0 match no entry and fall back to 100%. Every text is compared in each
    // case, so a second checked entry would fail as well.
    const char* checked;
  } const cases[] = {{100, "100%"}, {80, "80%"}, {60, "60%"}, {40, "40%"}, {20, "20%"}, {50, "100%"}, {0, "100%"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    KLSettings::sharedInstance()->setMaskingBugOpacity(c.stored);
    emit plugin()->maskMenu()->aboutToShow();
    for (const QString& text : texts)
      EXPECT_EQ(text == QLatin1String(c.checked), entry(plugin()->maskMenu(), text)->isChecked()) << text.toStdString();
  }
}

TEST_F(layers_menus, ZoomEntriesFollowTheToolAndTheLayersAndTheBackgroundShowsTheStoredColour) {
  // Relies on no document being current yet: SetUp makes none, and an earlier test's TearDown has
  // passed null to the module.
  emit plugin()->viewMenu()->aboutToShow();
  for (const char* text : {"Zoom In", "Zoom Out", "Fit to Screen", "Actual Pixels", "Show Mask"})
    EXPECT_FALSE(view(text)->isEnabled()) << "no document: " << text;

  KLDoc* doc = mDocs.numbered(2);
  makeCurrent(doc);
  doc->toolManager()->SetCurrentTool(kHBXPreviewerToolCrop, 0);
  emit plugin()->viewMenu()->aboutToShow();
  for (const char* text : {"Zoom In", "Zoom Out", "Actual Pixels"})
    EXPECT_FALSE(view(text)->isEnabled()) << "the crop tool does not zoom: " << text;
  // Fit to Screen does not depend on the tool's zoom support, so it stays on beside the three that
  // do.
  EXPECT_TRUE(view("Fit to Screen")->isEnabled());
  doc->toolManager()->SetCurrentTool(kHBXPreviewerToolPan, 0);
  emit plugin()->viewMenu()->aboutToShow();
  EXPECT_TRUE(view("Zoom In")->isEnabled());

  view("White")->trigger();
  // The check mark follows the colour in the settings, so the test copies there what the host was
  // given by the White entry.
  KLSettings::sharedInstance()->setPreviewBackgroundColor(mHost.previewBackgroundColor());
  emit plugin()->viewMenu()->aboutToShow();
  EXPECT_TRUE(view("White")->isChecked());
  // Only the stored colour changes; the host is left as it was, and White must still lose its
  // check.
  KLSettings::sharedInstance()->setPreviewBackgroundColor(QColor(1, 2, 3));
  emit plugin()->viewMenu()->aboutToShow();
  for (const char* text : {"Black", "White", "Light Gray", "Dark Gray"})
    EXPECT_FALSE(view(text)->isChecked()) << "a colour of none of the four: " << text;

  // The compare toggle: single view to the left-right split and back; any other mode to
  // single view.
  mHost.setDisplayMode(HBXFourCC("dSin"), true);
  plugin()->onTogglePreviewCompareMode();
  EXPECT_EQ(HBXFourCC("dSpH"), mHost.displayMode());
  plugin()->onTogglePreviewCompareMode();
  EXPECT_EQ(HBXFourCC("dSin"), mHost.displayMode());
  // Starts from a mode outside the pair, where the toggle must lead to single view and not to the
  // split.
  mHost.setDisplayMode(HBXFourCC("dSBV"), true);
  plugin()->onTogglePreviewCompareMode();
  EXPECT_EQ(HBXFourCC("dSin"), mHost.displayMode());
}

}  // namespace
