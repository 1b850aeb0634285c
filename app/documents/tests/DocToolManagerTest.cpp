// A document's own tool manager: made through the installed maker when first asked for or
// when the document is bound to a previewer, kept across bindings to the same kind of
// previewer, handed the busy cursor, let go (its tools first) with the document; and a
// document in a program without a maker, which runs without tools.
#include "DocTestSupport.h"
#include "AppServicesForTests.h"
#include "KLDocToolManager.h"
#include "KLMask.h"

#include <ZRImaging/ZRPreviewModel.h>
#include <ZRTestSupport.h>

#include <ZRCore/ZRImage.h>

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// What the document did to the managers it made, in order.
QStringList gEvents;
const HBXDoc* gDoc = nullptr;

class RecordingManager : public KLDocToolManager {
 public:
  explicit RecordingManager(HBXPreviewer kind) { gEvents << QStringLiteral("made %1").arg(kind); }
  ~RecordingManager() override { gEvents << QStringLiteral("gone"); }

  int32_t Init(MavrelPreviewWidget* widget, HBXHost*, HBXDoc* doc) override {
    gEvents << QStringLiteral("init %1 %2")
                   .arg(widget != nullptr ? QStringLiteral("widget") : QStringLiteral("no widget"),
                        doc == gDoc ? QStringLiteral("its doc") : QStringLiteral("another doc"));
    return 0;
  }
  void Dispose() override { gEvents << QStringLiteral("dispose"); }
  void SetBusyWaitCursorLocked(bool locked) override {
    gEvents << (locked ? QStringLiteral("lock") : QStringLiteral("unlock"));
  }
  void setPreviewerKind(HBXPreviewer kind) override { gEvents << QStringLiteral("kind %1").arg(kind); }
  void StartBusyWaitCursor(int32_t milliseconds) override { gEvents << QStringLiteral("busy %1").arg(milliseconds); }
  void StopBusyWaitCursor() override { gEvents << QStringLiteral("idle"); }
  void setViewController(ZRCoreViewController* controller) override {
    gEvents << (controller != nullptr ? QStringLiteral("controller") : QStringLiteral("no controller"));
  }

  int32_t AddTool(HBXToolCtrlrBase*, HBXPreviewerToolName) override { return -1; }
  int32_t RemoveTool(HBXPreviewerToolName) override { return -1; }
  HBXToolCtrlrBase* CreateToolInstance(HBXPreviewerToolName) override { return nullptr; }
  int32_t ReleaseToolInstance(HBXPreviewerToolName) override { return -1; }
  HBXToolCtrlrBase* GetTool(HBXPreviewerToolName) override { return nullptr; }
  HBXToolCtrlrBase* CurrentTool() override { return nullptr; }
  HBXPreviewerToolName CurrentToolName() override { return kHBXPreviewerToolUnknown; }
  bool IsToolEnabled(HBXPreviewerToolName) override { return false; }
  bool IsToolVisible(HBXPreviewerToolName) override { return false; }
  void SetCurrentTool(HBXPreviewerToolName, HBXToolManagerFlags) override {}
  void SetToolEnabled(HBXPreviewerToolName, bool) override {}
  void SetToolVisible(HBXPreviewerToolName, bool) override {}
  HBXCursorChanger* CursorChanger() override { return nullptr; }
  bool ConnectSignal(const char*, const QObject*, const char*) override { return false; }
  bool DisconnectSignal(const char*, const QObject*, const char*) override { return false; }
  bool ConnectSlot(const QObject*, const char*, const char*) override { return false; }
  bool DisconnectSlot(const QObject*, const char*, const char*) override { return false; }
};

KLDocToolManager::Factory makeRecordingManager(const KLAppContext&) {
  return [](HBXPreviewer kind) -> KLDocToolManager* { return new RecordingManager(kind); };
}

// Puts `maker` in place for the test's lifetime and then the program's own back.
class ScopedMaker {
 public:
  explicit ScopedMaker(KLDocToolManager::Maker maker) : mSaved(KLDocToolManager::maker()) {
    KLDocToolManager::setMaker(maker);
  }
  ~ScopedMaker() { KLDocToolManager::setMaker(mSaved); }

 private:
  KLDocToolManager::Maker mSaved;
};

class doc_tool_manager : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    gEvents.clear();
  }
};

TEST_F(doc_tool_manager, IsMadeWhenFirstNeededKeptAcrossBindingsAndLetGoWithTheDocument) {
  ScopedMaker recording(&makeRecordingManager);
  auto* doc = new KLDoc(apptest::context());
  gDoc = doc;
  doc->startBusyWaitCursor(10);  // before any manager: nothing is made for it
  doc->setPreviewType(kHBXPreviewerCoreView);
  HBXToolManager* first = doc->toolManager();
  EXPECT_NE(nullptr, first);
  EXPECT_EQ(first, doc->toolManager()) << "made once";
  // Bound to the old previewer: the same manager follows the new kind.
  ASSERT_EQ(0, doc->init(nullptr, nullptr, kHBXPreviewerOld));
  EXPECT_EQ(first, doc->toolManager());
  doc->startBusyWaitCursor(250);
  doc->setBusyWaitCursorLocked(true);
  doc->setBusyWaitCursorLocked(false);
  doc->stopBusyWaitCursor();
  // Bound to a core view: a fresh manager, the old one let go first.
  doc->init(static_cast<ZRCoreView*>(nullptr));
  doc->Release();
  gDoc = nullptr;
  const QStringList expected{
      QStringLiteral("made 2"), QStringLiteral("init no widget its doc"),
      QStringLiteral("kind 1"), QStringLiteral("init no widget its doc"),
      QStringLiteral("busy 250"), QStringLiteral("lock"), QStringLiteral("unlock"), QStringLiteral("idle"),
      QStringLiteral("dispose"), QStringLiteral("gone"),
      QStringLiteral("made 2"), QStringLiteral("init no widget its doc"),
      QStringLiteral("dispose"), QStringLiteral("gone")};
  EXPECT_EQ(expected, gEvents);
}

// Without a maker (a program that links no tools) a document still binds, edits its masks
// and runs its busy cursor, with no tool manager; the first miss is logged, once.
TEST_F(doc_tool_manager, WithoutAMakerTheDocumentRunsWithoutTools) {
  ScopedMaker none(nullptr);
  zrtest::LogCapture log;
  __ZRPreviewModel* model = ZRPreviewModelCreate();
  __ZRDoc* native = doctest::makeLayeredDoc(40, 20, 8, {{"Layer", {1, 0, 0, 1}}});
  auto* doc = new KLDoc(apptest::context());
  doc->bindPreviewModel(model);
  ASSERT_EQ(0, doc->loadNativeDoc(native, kKLDocLoadFile, -1, kHBXPreviewerOld, false));
  ZRDocRelease(native);
  EXPECT_EQ(nullptr, doc->toolManager());
  EXPECT_EQ(0, doc->init(nullptr, nullptr, kHBXPreviewerOld));

  // A bug mask is composited as it stands: there is no mask bug tool to bring it up to date.
  KLLayer* layer = doc->GetLayerAtIndex(0);
  KLMask* bug = nullptr;
  ASSERT_EQ(0, layer->CreateMaskWithType(kKLMaskTypeBug, nullptr, bug, false));
  doc->SetTargetLayer(0);
  __ZRImage* composite = nullptr;
  EXPECT_EQ(0, doc->createCompositeMask(layer->GetLayerID(), 0, ZRRect{0, 0, 40, 20}, composite));
  EXPECT_NE(nullptr, composite);
  if (composite != nullptr) ZRImageRelease(composite);

  doc->startBusyWaitCursor(0);
  doc->setBusyWaitCursorLocked(true);
  doc->stopBusyWaitCursor();
  doc->initCropTool(kHBXCropTypeDocument, false);
  doc->init(static_cast<ZRCoreView*>(nullptr));
  EXPECT_EQ(nullptr, doc->toolManager());
  auto* other = new KLDoc(apptest::context());
  EXPECT_EQ(nullptr, other->toolManager());
  other->Release();
  doc->Release();
  ZRPreviewModelRelease(model);
  EXPECT_EQ(1, log.count("no tool manager maker is installed"));
}

}  // namespace
