// The framework's mask bug undo step: it gives a bug mask its list back through the
// document's mask bug tool, skips the push's redo, leaves a module's layers to its subclass
// and refuses once its document, layer or bug mask is gone.
#include <HBX/HBXDocLink.h>
#include <HBX/HBXMaskBugToolCtrlr.h>
#include <HBX/HBXMaskBugUndoRedoCommand.h>
#include <HBX/HBXToolManager.h>
#include <HBX/HBXUndoStack.h>

#include <TestKit/FakeDoc.h>

#include <ZRImaging/ZRImagingBugModelSelector.h>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// The mask bug tool as the command sees it: it notes the lists it is given.
class NotingBugTool : public HBXMaskBugToolCtrlr {
 public:
  // One call's arguments. The list is reduced to its number of bugs while the selector is in hand,
  // so no test needs the selector after the call has returned.
  struct Given {
    int layerID, maskID, bugs;
  };
  // Kept in call order; the tests read it by index and through back().
  std::vector<Given> given;
  // Counts MaskBugModelSelectorChanged calls, which the first test expects to match the number of
  // lists given.
  int baselines = 0;

  // Answers 0 for any layer and mask, so a nonzero lastResult() in these tests comes from the
  // command and not from this tool.
  int32_t SetMaskBugModelSelector(int layerID, int maskID, __ZRImagingBugModelSelector* selector,
                                  HBXUpateBugMaskFlags) override {
    given.push_back(Given{layerID, maskID, ZRImagingBugModelSelectorSize(selector)});
    return 0;
  }
  void MaskBugModelSelectorChanged() override { ++baselines; }

  // From here down the overrides are stubs that give a zero, null or false answer and record
  // nothing. A command that called one of them would go unnoticed by the tests.
  MavrelToolOptionsBar* ToolOptionBar() override { return nullptr; }
  void SetShape(ZRPreviewBugShape) override {}
  ZRPreviewBugShape Shape() override { return 0; }
  void SetCenterRI(ZRPointF) override {}
  ZRPointF CenterRI() override { return ZRPointF{0, 0}; }
  ZRRect BugBoundsInImageCoords() override { return ZRRect{0, 0, 0, 0}; }
  void SetVertExtentPercent(float) override {}
  float VertExtentPercent() override { return 0; }
  void SetVertTopExtentPercent(float) override {}
  float VertTopExtentPercent() override { return 0; }
  void SetVertBotExtentPercent(float) override {}
  float VertBotExtentPercent() override { return 0; }
  void SetHorzExtentPercent(float) override {}
  float HorzExtentPercent() override { return 0; }
  void SetRotation(float) override {}
  float Rotation() override { return 0; }
  void DumpToLog() override {}
  void Start() override {}
  void End() override {}
  void SetRunningBug(bool) override {}
  bool RunningBug() override { return false; }
  void SetBugDragUpdatePeriod(float) override {}
  void ResetBugDragUpdatePeriod() override {}
  int32_t AddBug(ZRPointF) override { return 0; }
  void DeleteBug() override {}
  void ResetBugMasks(int) override {}
  void SetMaskOpacity(int) override {}
  int MaskOpacity() override { return 0; }
  void SetMaskFeatherSize(int) override {}
  int MaskFeatherSize() override { return 0; }
  void SetOverlayOpacity(int) override {}
  int OverlayOpacity() override { return 0; }
  void SetCurrentPreset(HBXMaskBugPreset) override {}
  HBXMaskBugPreset CurrentPreset() override { return 0; }
  void StampCurrentPreset() override {}
  void ActivateMaskBug(__ZRPreviewBugModel*) override {}
// Writes the connect and disconnect pair of one signal by pasting its name into both method names.
// It is undefined after the list so that it does not reach the rest of the file.
#define NO_SIGNAL(name) \
  bool ConnectTo##name(QObject*, const char*) override { return false; } \
  bool DisconnectFrom##name(QObject*, const char*) override { return false; }
  NO_SIGNAL(PresetChangedSignal)
  NO_SIGNAL(OpacityChangingSignal)
  NO_SIGNAL(OpacityChangedSignal)
  NO_SIGNAL(OpacitySliderReleasedSignal)
  NO_SIGNAL(FeatherChangingSignal)
  NO_SIGNAL(FeatherChangedSignal)
  NO_SIGNAL(FeatherSliderReleasedSignal)
  NO_SIGNAL(ShapeChangingSignal)
  NO_SIGNAL(ShapeChangedSignal)
  NO_SIGNAL(InvertMaskSignal)
  NO_SIGNAL(ResetMaskSignal)
  NO_SIGNAL(AddBugSignal)
  NO_SIGNAL(DeleteBugSignal)
  NO_SIGNAL(MaskBugMessageSignal)
#undef NO_SIGNAL
  void DisconnectFromAllSignals(QObject*) override {}
  // Does not read back what SetMaskBugModelSelector was given; the given list is the only trace of
  // such a call.
  __ZRImagingBugModelSelector* MaskBugModelSelector(int, int) override { return nullptr; }
  bool HasSelectedBugModel(int, int) override { return false; }
  int BugModelSelectorSize(int, int) override { return 0; }
};

// A tool manager that knows only the mask bug tool.
class OneToolManager : public HBXToolManager {
 public:
  // The pointer is borrowed: this class neither retains nor releases the tool, which the fixture
  // keeps alive and releases.
  explicit OneToolManager(HBXToolCtrlrBase* tool) : mTool(tool) {}
  HBXToolCtrlrBase* GetTool(HBXPreviewerToolName id) override { return id == kHBXPreviewerToolMaskBug ? mTool : nullptr; }
  int32_t Init(MavrelPreviewWidget*, HBXHost*, HBXDoc*) override { return 0; }
  int32_t AddTool(HBXToolCtrlrBase*, HBXPreviewerToolName) override { return -1; }
  int32_t RemoveTool(HBXPreviewerToolName) override { return -1; }
  HBXToolCtrlrBase* CreateToolInstance(HBXPreviewerToolName) override { return nullptr; }
  int32_t ReleaseToolInstance(HBXPreviewerToolName) override { return -1; }
  HBXToolCtrlrBase* CurrentTool() override { return nullptr; }
  HBXPreviewerToolName CurrentToolName() override { return kHBXPreviewerToolUnknown; }
  bool IsToolEnabled(HBXPreviewerToolName) override { return false; }
  bool IsToolVisible(HBXPreviewerToolName) override { return false; }
  void SetCurrentTool(HBXPreviewerToolName, HBXToolManagerFlags) override {}
  void SetToolEnabled(HBXPreviewerToolName, bool) override {}
  void SetToolVisible(HBXPreviewerToolName, bool) override {}
  HBXCursorChanger* CursorChanger() override { return nullptr; }
  void StartBusyWaitCursor(int32_t) override {}
  void StopBusyWaitCursor() override {}
  bool ConnectSignal(const char*, const QObject*, const char*) override { return false; }
  bool DisconnectSignal(const char*, const QObject*, const char*) override { return false; }
  bool ConnectSlot(const QObject*, const char*, const char*) override { return false; }
  bool DisconnectSlot(const QObject*, const char*, const char*) override { return false; }
  void setViewController(ZRCoreViewController*) override {}

 private:
  HBXToolCtrlrBase* mTool;
};

// A list of `count` bugs in its dictionary form (+1).
CFDictionaryRef listOf(int count) {
  __ZRImagingBugModelSelector* selector = ZRImagingBugModelSelectorCreate();
  for (int i = 0; i < count; ++i) {
    __ZRPreviewBugModel* model = ZRPreviewBugModelCreate();
    // An EXPECT, because gtest's ASSERT macros return without a value and cannot be used in a
    // function that returns one.
    EXPECT_EQ(0, ZRImagingBugModelSelectorInsertBugModel(selector, model, 0));
    ZRPreviewBugModelRelease(model);
  }
  CFDictionaryRef dictionary = ZRImagingBugModelSelectorCreateDictionary(selector);
  // The selector goes only after the dictionary has been made from it. The dictionary's reference
  // passes to the caller, who must CFRelease it.
  ZRImagingBugModelSelectorRelease(selector);
  return dictionary;
}

// A document with one layer that carries both a bug mask and a brush mask. The brush mask lets a
// test name a mask that exists on the layer but is of the wrong type.
struct BugFixture {
  // Members are initialised in the order they are declared, so tool must stay declared before
  // tools or the manager would be given an unset pointer.
  BugFixture() : tools(tool) {
    QString name = QStringLiteral("layer");
    ZRRect bounds{0, 0, 64, 64};
    EXPECT_EQ(0, doc.makeNewLayer(name, -1, 0, nullptr, &bounds, layerID));
    EXPECT_EQ(0, doc.makeMask(layerID, kHBXMaskTypeBug, nullptr, bugMaskID, false));
    EXPECT_EQ(0, doc.makeMask(layerID, kHBXMaskTypeBrush, nullptr, brushMaskID, false));
    doc.setToolManager(&tools);
    link = HBXDocLink::make(&doc);
  }
  ~BugFixture() {
    // Members are destroyed in reverse order, so tools goes before doc. Detaching it first keeps
    // the document from holding a pointer to a manager that is gone.
    doc.setToolManager(nullptr);
    tool->Release();
  }
  // Pushes the step of a change from one bug to two, made through the factory.
  HBXMaskBugUndoRedoCommand* push(int layer, int mask, CFDictionaryRef before = nullptr) {
    auto* factory = new HBXToolMaskBugUndoRedoCommandFactory();
    // The list after the change has two bugs in each step. The list before it is the caller's
    // choice, and null stands for no list.
    CFDictionaryRef after = listOf(2);
    factory->setDocument(&doc);
    factory->setDocLink(link);
    factory->setBeforeBugModel(before);
    factory->setAfterBugModel(after);
    // Gives up the reference listOf handed over; from here the factory and its command must manage
    // without it. The redo that later yields two bugs shows that they do.
    CFRelease(after);
    factory->setLayerID(layer);
    factory->setMaskID(mask);
    auto* command = static_cast<HBXMaskBugUndoRedoCommand*>(factory->createUndoRedoCommand());
    factory->Release();
    // The stack owns the command from here on. The pointer returned is borrowed, for reading
    // lastResult() while the stack still keeps the step.
    doc.undoStack()->push(command);
    return command;
  }

  FakeDoc doc;
  NotingBugTool* tool = new NotingBugTool();
  OneToolManager tools;
  std::shared_ptr<HBXDocLink> link;
  int32_t layerID = -1, bugMaskID = -1, brushMaskID = -1;
};

TEST(hbx_undo, MaskBugStepGivesTheListBackThroughTheTool) {
  BugFixture f;
  CFDictionaryRef before = listOf(1);
  HBXMaskBugUndoRedoCommand* command = f.push(f.layerID, f.bugMaskID, before);
  CFRelease(before);
  EXPECT_TRUE(f.tool->given.empty());  // the push's redo is the change already made
  HBXUndoStack* stack = f.doc.undoStack();
  stack->undo();
  stack->redo();
  stack->undo();
  // An ASSERT, so that the loop below does not index past the end when a call is missing.
  ASSERT_EQ(3u, f.tool->given.size());
  // The first undo gives the one bug from before, the redo the two from after, and the second undo
  // the one again.
  const int bugs[] = {1, 2, 1};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(f.layerID, f.tool->given[i].layerID);
    EXPECT_EQ(f.bugMaskID, f.tool->given[i].maskID);
    EXPECT_EQ(bugs[i], f.tool->given[i].bugs);
  }
  EXPECT_EQ(3, f.tool->baselines);
  // Read before the next push: Qt's undo stack deletes steps already undone when a new one is
  // pushed, and this one has just been undone.
  EXPECT_EQ(0, command->lastResult());

  // A step from no list back to none gives the mask an empty list.
  HBXMaskBugUndoRedoCommand* fromNothing = f.push(f.layerID, f.bugMaskID);
  stack->undo();
  // The undo before this left an entry of 1, so a 0 here shows that a new call was made with an
  // empty list, not that the call was left out.
  EXPECT_EQ(0, f.tool->given.back().bugs);
  EXPECT_EQ(0, fromNothing->lastResult());
}

TEST(hbx_undo, MaskBugStepRefusesWithoutItsMaskAndLeavesModuleLayersAlone) {
  const struct {
    const char* name;
    // Pushes a step and sets up the condition it will meet at undo. It returns the command so that
    // its result can be read afterwards.
    std::function<HBXMaskBugUndoRedoCommand*(BugFixture&)> make;
    int32_t result;
  } cases[] = {
      {"a layer the document does not hold (a module's)", [](BugFixture& f) { return f.push(9999, 1); }, 0},
      {"a mask that is not the layer's bug mask", [](BugFixture& f) { return f.push(f.layerID, f.brushMaskID); }, 1016},
      {"the layer deleted",
       [](BugFixture& f) {
         // The layer is still there at the push and gone by the undo. The result is 0, the same as
         // for a layer the document never held.
         HBXMaskBugUndoRedoCommand* command = f.push(f.layerID, f.bugMaskID);
         EXPECT_EQ(0, f.doc.deleteLayer(f.layerID));
         return command;
       },
       0},
      {"the document gone from the tool",
       [](BugFixture& f) {
         HBXMaskBugUndoRedoCommand* command = f.push(f.layerID, f.bugMaskID);
         // Only the link is cut. The document object lives on, so its undo stack can still run the
         // step.
         f.link->cut();
         return command;
       },
       1016},
      {"no mask bug tool",
       [](BugFixture& f) {
         HBXMaskBugUndoRedoCommand* command = f.push(f.layerID, f.bugMaskID);
         // Takes away the whole manager, so the command has nothing to ask for the tool.
         f.doc.setToolManager(nullptr);
         return command;
       },
       1016},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new fixture for each case, so that a deleted layer, a cut link or a noted list does not
    // carry over to the next.
    BugFixture f;
    HBXMaskBugUndoRedoCommand* command = c.make(f);
    f.doc.undoStack()->undo();
    EXPECT_EQ(c.result, command->lastResult());
    // Holds for the cases that expect 0 as well: a result of 0 does not by itself mean that the
    // tool was given a list.
    EXPECT_TRUE(f.tool->given.empty());
  }
}

}  // namespace
