// The Layers module's mask bug tool on its document: the six-bug limit, the undo steps of
// presses, adds and deletes, the bar's sliders, keys, the hover cursors, the presets and
// the change signals.
#include "MaskBugTestSupport.h"
#include "AppServicesForTests.h"

#include "KLCursorChanger.h"
#include "KLEmitter.h"
#include "KLLayersController.h"
#include "KLMaskBugOptionsBar.h"
#include "KLSettings.h"
#include "ToolTestSupport.h"

#include "KLMaskBugPresets.h"

#include <HBX/HBXMaskBugUndoRedoCommand.h>
#include <HBX/HBXUndoStack.h>
#include <TestKit/FakeHost.h>

#include <ZRImaging/ZRPreviewMask.h>

#include <ZRCore/ZRImage.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QSlider>
#include <QPushButton>
#include <QFile>
#include <QSignalSpy>

#include <cmath>

namespace {

using maskbugtest::Bug;

// The overlay's answers, set by the test.
class ScriptedTool : public KLMaskBugToolCtrlr {
 public:
  ScriptedTool() : KLMaskBugToolCtrlr(KLToolServices(apptest::context())) {}
  // Null stands for empty canvas. Tests point it at a bug taken from the tool's own list; nothing
  // here retains or releases it, so set it again after that bug is deleted.
  __ZRPreviewBugModel* hitBug = nullptr;
  ZRPreviewBugPart hitPart = 0;
  ZRVec2F direction{0.0f, 0.0f};

 protected:
  // The record is filled on a miss too, and the return value depends on the bug alone. A set bug
  // with part 0 therefore counts as a hit that lies on no part.
  bool HitTest(ZRPreviewBugHitRecord& hit) override {
    hit = ZRPreviewBugHitRecord{hitBug, hitPart};
    return hitBug != nullptr;
  }
  // Bug and point are ignored, so a test picks the angle of a round bug's cursor by setting the
  // direction, without any geometry.
  ZRVec2F BugDirection(__ZRPreviewBugModel*, ZRPoint) override { return direction; }
};

// Keeps just the name of the latest cursor, so a test that compares several in a row has to clear
// it between them to notice that none was set.
class RecordingCursors : public KLCursorChanger {
 public:
  void setArrowCursor() override { last = "arrow"; }
  void setArrows0Cursor() override { last = "arrows0"; }
  void setArrows45Cursor() override { last = "arrows45"; }
  void setArrows90Cursor() override { last = "arrows90"; }
  void setArrows135Cursor() override { last = "arrows135"; }
  void setHandPointingCursor() override { last = "hand"; }
  void setMaskingBugAddCursor() override { last = "add"; }
  std::string last;
};

class RecordingDoc : public KLDoc {
 public:
  RecordingDoc() : KLDoc(apptest::context()) {}
  // Notes the flags in call order and then lets the real refresh run, so the document behaves as
  // usual while the test watches it.
  void refresh(uint32_t flags) override {
    refreshes.push_back(flags);
    KLDoc::refresh(flags);
  }
  std::vector<uint32_t> refreshes;
};

// Turns a bug list into a dictionary that CFEqual can compare by value, a snapshot for before and
// after an edit. The caller owns the result and must CFRelease it.
CFDictionaryRef dictionaryOf(__ZRImagingBugModelSelector* selector) {
  return ZRImagingBugModelSelectorCreateDictionary(selector);
}

class maskbug_tool : public maskbugtest::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    // The factory must know the scripted tool before a document asks its tool manager for the mask
    // bug tool; makeTool's cast checks that this class is what came back.
    KLToolFactory::add(kHBXPreviewerToolMaskBug,
                       [](HBXPreviewerToolName, const KLToolServices&) { return new ScriptedTool(); });
  }
  void TearDown() override {
    // The factory entry is set through a static call and would outlast this test, so the usual
    // tool is put back before the base fixture is taken down.
    tooltest::restoreTools({kHBXPreviewerToolMaskBug});
    Fixture::TearDown();
  }
  // A 60 x 40 document whose tool has its bar.
  ScriptedTool* makeTool() {
    __ZRDoc* native = doctest::makeLayeredDoc(60, 40, 8, {{"Layer", {1, 0, 0, 1}, 255}});
    doc = new RecordingDoc();
    doc->bindPreviewModel(mModel);
    EXPECT_EQ(0, doc->loadNativeDoc(native, kKLDocLoadFile, -1, kHBXPreviewerOld, false));
    // Gives up the test's own reference to the native document once loading is over; from here on
    // the tests work through the KLDoc.
    ZRDocRelease(native);
    mDocs.push_back(doc);
    doc->SetTargetLayer(0);
    auto* tool = dynamic_cast<ScriptedTool*>(doc->toolManager()->GetTool(kHBXPreviewerToolMaskBug));
    EXPECT_NE(nullptr, tool);
    if (tool) tool->ToolOptionBar();
    return tool;
  }
  KLLayer* layer() const { return doc->GetLayerAtIndex(0); }
  HBXUndoStack* undo() const { return doc->undoStack(); }

  // Set by makeTool and null until then. The accessors for the layer and the undo stack go through
  // it unchecked, so a test has to call makeTool first.
  RecordingDoc* doc = nullptr;
};

TEST_F(maskbug_tool, SixBugsAtMostButAnExistingBugStillDrags) {
  ScriptedTool* tool = makeTool();
  QSignalSpy warnings(KLEmitter::getSharedInstance(), &KLEmitter::warnOfMaxMaskBugs);
  // Exactly six adds must pass without a warning: the limit speaks up at the seventh bug, not on
  // reaching the sixth.
  for (int i = 0; i < 6; ++i) tool->TOBAddBugButtonClicked();
  ASSERT_EQ(6, tool->CurrentBugModelSelectorSize());
  EXPECT_EQ(0, warnings.count());

  // Two attempts beyond the limit, one by the button and one by a press. Each warns once, which
  // gives the count of 2, and neither adds a bug.
  tool->TOBAddBugButtonClicked();
  tool->HandleMouseDown(ZRPoint{5, 5});  // on empty canvas
  tool->HandleMouseUp(ZRPoint{5, 5});
  EXPECT_EQ(2, warnings.count());
  EXPECT_EQ(6, tool->CurrentBugModelSelectorSize());
  EXPECT_FALSE(tool->TOB()->addButton()->isEnabled());

  // A press on the fourth bug selects it and drags.
  __ZRImagingBugModelSelector* selector = tool->CurrentSelector();
  // Selects the first bug beforehand, so that the selected index of 3 found later can only come
  // from the press.
  ASSERT_EQ(0, ZRImagingBugModelSelectorSetSelectedBugModelIndex(selector, 0));
  __ZRImagingBugModelIterator* it = ZRImagingBugModelSelectorCreateBeginIterator(selector);
  // The iterator begins at index 0, and three steps forward bring it to index 3, the fourth bug.
  for (int i = 0; i < 3; ++i) ZRImagingBugModelSelectorGetNextIterator(selector, it);
  tool->hitBug = ZRImagingBugModelSelectorGetModelFromIterator(selector, it);
  tool->hitPart = kZRPreviewBugPartBody;
  tool->HandleMouseDown(ZRPoint{30, 20});
  EXPECT_TRUE(tool->Dragging());
  EXPECT_EQ(3, ZRImagingBugModelSelectorSelectedBugModelIndex(selector));
  // The count is still 2 from before: with six bugs in the list, a press that hits one of them is
  // a drag and not an attempt to add.
  EXPECT_EQ(2, warnings.count());
  ZRImagingBugModelIteratorRelease(it);
}

TEST_F(maskbug_tool, UndoStepsOfPressesAddsAndDeletes) {
  ScriptedTool* tool = makeTool();
  ASSERT_NE(nullptr, undo());
  ASSERT_EQ(nullptr, layer()->GetMaskWithType(kKLMaskTypeBug));
  tool->OnTargetLayerChanged();

  // A press on empty canvas makes the bug mask (full), adds a bug where it was pressed
  // and records one step from no list.
  tool->HandleMouseDown(ZRPoint{15, 30});
  tool->HandleMouseUp(ZRPoint{15, 30});
  KLMask* mask = layer()->GetMaskWithType(kKLMaskTypeBug);
  ASSERT_NE(nullptr, mask);
  ASSERT_EQ(1, tool->CurrentBugModelSelectorSize());
  // The centre is a fraction of the document's size. The press at (15, 30) in a 60 x 40 document
  // gives 15 / 60 = 0.25 and 30 / 40 = 0.75.
  const ZRPointF centre = ZRPreviewBugModelGetBugCenterRI(tool->CurrentBug());
  EXPECT_NEAR(0.25f, centre.x, 1e-6f);
  EXPECT_NEAR(0.75f, centre.y, 1e-6f);
  ASSERT_EQ(1, undo()->count());
  auto* first = dynamic_cast<const HBXMaskBugUndoRedoCommand*>(undo()->command(0));
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(nullptr, first->beforeBugModel());
  // The step names its layer and mask by ID, so both must match the objects the press worked on.
  EXPECT_EQ(layer()->GetLayerID(), first->layerID());
  EXPECT_EQ(mask->getID(), first->maskID());

  // A press on the bug and a release without moving records nothing.
  tool->hitBug = tool->CurrentBug();
  tool->hitPart = kZRPreviewBugPartBody;
  tool->HandleMouseDown(ZRPoint{15, 30});
  tool->HandleMouseUp(ZRPoint{15, 30});
  EXPECT_EQ(1, undo()->count());

  // A second bug, then deleting the selected one: a step each.
  tool->hitBug = nullptr;
  // The scripted hit was cleared just before. With the first bug still set, this press would take
  // hold of it and add nothing.
  tool->HandleMouseDown(ZRPoint{45, 10});
  tool->HandleMouseUp(ZRPoint{45, 10});
  ASSERT_EQ(2, undo()->count());
  // Taken before the delete, while the list holds both bugs; the undo is later compared with this
  // copy and the redo with the one taken after the delete.
  CFDictionaryRef two = dictionaryOf(tool->CurrentSelector());
  tool->TOBDeleteBugButtonClicked();
  ASSERT_EQ(3, undo()->count());
  CFDictionaryRef one = dictionaryOf(tool->CurrentSelector());

  // Undo and redo give the lists back exactly.
  undo()->undo();
  // Read from the mask and not through the tool, so the comparison covers what the layer's mask
  // holds after the undo.
  CFDictionaryRef afterUndo = dictionaryOf(mask->getBugModelSelectorRef());
  EXPECT_TRUE(CFEqual(two, afterUndo));
  undo()->redo();
  CFDictionaryRef afterRedo = dictionaryOf(mask->getBugModelSelectorRef());
  EXPECT_TRUE(CFEqual(one, afterRedo));
  for (CFDictionaryRef d : {two, one, afterUndo, afterRedo}) CFRelease(d);
}

TEST_F(maskbug_tool, TheSlidersOfAnEmptyListChangeTheScratchBugOnly) {
  ScriptedTool* tool = makeTool();
  tool->OnTargetLayerChanged();
  QSignalSpy changed(tool, &KLMaskBugToolCtrlr::bugCtrlrOpacityChangedSignal);
  // With no bug in the list the value still reads back as 40, but there is no signal and no
  // refresh, since nothing visible has changed.
  tool->TOBOpacitySliderChanged(40);
  EXPECT_EQ(40, tool->MaskOpacity());
  EXPECT_EQ(0, changed.count());
  EXPECT_TRUE(doc->refreshes.empty());
  EXPECT_EQ(0, tool->TOB()->presetPopup()->currentIndex()) << "the popup shows the custom entry";

  // With a bug, the same change is recorded and shown.
  tool->TOBAddBugButtonClicked();
  // Adding a bug is a step of its own, so the count is taken after it; the slider change must then
  // add exactly one.
  const int steps = undo()->count();
  doc->refreshes.clear();
  tool->TOBOpacitySliderChanged(70);
  EXPECT_EQ(1, changed.count());
  EXPECT_EQ(steps + 1, undo()->count());
  // Searches for the flag value among the refreshes without asking for an exact list, so further
  // refreshes from the same change do not fail the test.
  EXPECT_NE(doc->refreshes.end(), std::find(doc->refreshes.begin(), doc->refreshes.end(), 4u))
      << "the tool refreshes its own document";
}

TEST_F(maskbug_tool, DragsRefreshTheToolsOwnDocumentAtItsPeriod) {
  ScriptedTool* tool = makeTool();
  tool->TOBAddBugButtonClicked();
  struct Case {
    float period;
    uint32_t refresh;
  };
  // The period decides which refresh a drag asks for. Comparing the whole list also proves that
  // one drag event sends a single refresh, not both kinds.
  for (const Case& c : {Case{0.0f, 0x0cu}, Case{0.25f, 0x102u}}) {
    SCOPED_TRACE(c.period);
    tool->SetBugDragUpdatePeriod(c.period);
    doc->refreshes.clear();
    tool->HandleMouseDrag(ZRPoint{20, 20});
    EXPECT_EQ(std::vector<uint32_t>{c.refresh}, doc->refreshes);
  }
  tool->ResetBugDragUpdatePeriod();
}

TEST_F(maskbug_tool, TheBarShowsTheCurrentBug) {
  ScriptedTool* tool = makeTool();
  KLMaskBugOptionsBar* bar = tool->TOB();
  bar->show();  // showing brings the bar up to date
  EXPECT_FALSE(bar->deleteButton()->isEnabled()) << "no bug to delete";
  tool->TOBAddBugButtonClicked();
  // The preset is set on the tool directly, and RefreshTOB then brings the bar's controls in line
  // before they are read.
  tool->SetCurrentPreset(1);
  tool->RefreshTOB();
  // The popups are compared by their item data, which carries the preset number or the shape, so
  // the check does not depend on the order of the entries.
  EXPECT_EQ(1, bar->presetPopup()->currentData().toInt());
  EXPECT_EQ(uint(kZRPreviewBugShapeRoundInverted), bar->shapePopup()->currentData().toUInt());
  EXPECT_EQ(tool->MaskOpacity(), bar->opacitySlider()->value());
  EXPECT_TRUE(bar->deleteButton()->isEnabled());
  EXPECT_TRUE(bar->addButton()->isEnabled());
  // The bar takes its preferred size and pending events are handled before the grab, so the
  // picture shows the finished layout.
  bar->resize(bar->sizeHint());
  QCoreApplication::processEvents();
  const QImage shot = bar->grab().toImage();
  shot.save(qEnvironmentVariable("ZR_TEST_OUTPUT") + QStringLiteral("/mask-bug-bar.png"));
  EXPECT_FALSE(shot.isNull());
  bar->hide();
}

TEST_F(maskbug_tool, KeysSetTheConstraintAndTheDebugSwitchOnlyWithDebugOn) {
  ScriptedTool* tool = makeTool();
  tool->TOBAddBugButtonClicked();
  __ZRPreviewBugModel* bug = tool->CurrentBug();
  tool->HandleKeyDown(Qt::Key_Shift, 0);
  EXPECT_EQ(8u, ZRPreviewBugModelGetConstraintBitfield(bug));
  tool->HandleKeyUp(Qt::Key_Shift, 0);
  EXPECT_EQ(0u, ZRPreviewBugModelGetConstraintBitfield(bug));

  KLSettings* settings = KLSettings::sharedInstance();
  // The settings object is shared by the whole process, so the old value is kept here and put back
  // at the end for the tests that follow.
  const int debug = settings->mShowDebug;
  settings->mShowDebug = 0;
  tool->HandleKeyDown(Qt::Key_D, 0);
  EXPECT_FALSE(KLMaskBugToolCtrlr::debugSwitch());
  settings->mShowDebug = 1;
  // The switch belongs to the class and not to this tool, so its state outlives the test. The key
  // toggles it, and the second press turns it off again.
  tool->HandleKeyDown(Qt::Key_D, 0);
  EXPECT_TRUE(KLMaskBugToolCtrlr::debugSwitch());
  tool->HandleKeyDown(Qt::Key_D, 0);
  EXPECT_FALSE(KLMaskBugToolCtrlr::debugSwitch());
  settings->mShowDebug = debug;
}

TEST_F(maskbug_tool, HoverCursorsFollowThePartAndTheBugsAngle) {
  ScriptedTool* tool = makeTool();
  RecordingCursors cursors;
  ASSERT_EQ(0, tool->Init(nullptr, &cursors, nullptr, doc));
  tool->TOBAddBugButtonClicked();
  __ZRPreviewBugModel* bug = tool->CurrentBug();
  // The same bug is hit in every case, the one called "nothing" included; there part 0 alone has
  // to lead to the add cursor.
  tool->hitBug = bug;
  const float pi = float(M_PI);
  struct Case {
    const char* what;
    ZRPreviewBugShape shape;
    ZRPreviewBugPart part;
    float rotation;
    ZRVec2F direction;
    const char* cursor;
  };
  // Linear bugs take the cursor from their rotation, round ones from the direction, with y
  // pointing down. A level linear bar and a round edge straight below the centre both move
  // vertically and give "arrows0". Angles go to the nearest eighth of a turn: 30 degrees counts as
  // 45 and gives "arrows135". Half a turn makes no difference, so 135 and -45 degrees share
  // "arrows45". A zero direction has no angle and gives the plain arrow.
  const Case cases[] = {
      {"body", kZRPreviewBugShapeLinear, kZRPreviewBugPartBody, 0, {0, 0}, "hand"},
      {"centre mark", kZRPreviewBugShapeRound, kZRPreviewBugPartCenterMark, 0, {0, 0}, "hand"},
      {"feather handle", kZRPreviewBugShapeLinear, kZRPreviewBugPartFeatherHandle, 0, {0, 0}, "arrow"},
      {"nothing", kZRPreviewBugShapeLinear, 0, 0, {0, 0}, "add"},
      {"linear bar level", kZRPreviewBugShapeLinear, kZRPreviewBugPartSizeBarTop, 0, {0, 0}, "arrows0"},
      {"linear bar 30 degrees", kZRPreviewBugShapeLinear, kZRPreviewBugPartSizeBarTop, pi / 6, {0, 0}, "arrows135"},
      {"linear bar upright", kZRPreviewBugShapeLinear, kZRPreviewBugPartFeatherBarBottom, pi / 2, {0, 0}, "arrows90"},
      {"linear bar 135 degrees", kZRPreviewBugShapeLinear, kZRPreviewBugPartSizeBarBottom, 3 * pi / 4, {0, 0},
       "arrows45"},
      {"linear bar -45 degrees", kZRPreviewBugShapeLinear, kZRPreviewBugPartSizeBarBottom, -pi / 4, {0, 0},
       "arrows45"},
      {"round down right", kZRPreviewBugShapeRound, kZRPreviewBugPartSizeHandle, 0, {0.7f, 0.7f}, "arrows45"},
      {"round up right", kZRPreviewBugShapeRoundInverted, kZRPreviewBugPartSizeHandle, 0, {0.7f, -0.7f}, "arrows135"},
      {"round straight down", kZRPreviewBugShapeRound, kZRPreviewBugPartFeatherBar, 0, {0, 1}, "arrows0"},
      {"round straight right", kZRPreviewBugShapeRound, kZRPreviewBugPartFeatherBar, 0, {1, 0}, "arrows90"},
      {"round at the centre", kZRPreviewBugShapeRound, kZRPreviewBugPartFeatherBar, 0, {0, 0}, "arrow"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(0, ZRPreviewBugModelSetBugShape(bug, c.shape));
    ASSERT_EQ(0, ZRPreviewBugModelSetRotationAngle(bug, c.rotation));
    tool->hitPart = c.part;
    tool->direction = c.direction;
    // Without this, a case in which the tool sets no cursor could pass on the name left by the
    // case before it.
    cursors.last.clear();
    tool->UpdateCursorAtPoint(ZRPoint{1, 1});
    EXPECT_EQ(c.cursor, cursors.last);
  }
}

TEST_F(maskbug_tool, PresetsMatchWhateverTheCentreAndLoadTheirOwn) {
  ScriptedTool* tool = makeTool();
  EXPECT_EQ(3, tool->CurrentPreset()) << "Init applies the linear top preset";
  tool->TOBAddBugButtonClicked();
  tool->SetCurrentPreset(1);
  ASSERT_EQ(1, tool->CurrentPreset());
  EXPECT_EQ(kZRPreviewBugShapeRoundInverted, tool->Shape());

  // Moved off the stored centre it is still the vignette; the preset brings the centre
  // back.
  tool->SetCenterRI(ZRPointF{0.2f, 0.9f});
  // Matching leaves the centre out, while loading writes it: the moved bug still counts as preset
  // 1, and choosing preset 1 again sets x from 0.2 back to 0.5.
  EXPECT_EQ(1, tool->CurrentPreset());
  tool->SetCurrentPreset(1);
  EXPECT_NEAR(0.5f, tool->CenterRI().x, 1e-6f);

  // No preset number changes nothing; a changed value matches none.
  CFDictionaryRef before = ZRPreviewBugModelCreateDictionaryFromModel(tool->CurrentBug());
  // Zero is the answer for "matches no preset", so setting it must leave the bug alone. The
  // dictionaries compare all the values that are written out, not just a few getters.
  tool->SetCurrentPreset(0);
  CFDictionaryRef after = ZRPreviewBugModelCreateDictionaryFromModel(tool->CurrentBug());
  EXPECT_TRUE(CFEqual(before, after));
  CFRelease(before);
  CFRelease(after);
  tool->SetMaskFeatherSize(13);
  EXPECT_EQ(0, tool->CurrentPreset());
  EXPECT_EQ(0, tool->MaskBugPresetFromBugModel(nullptr));

  // The linear presets shape the mask where their names say.
  for (HBXMaskBugPreset preset : {3, 4, 5, 6}) {
    SCOPED_TRACE(preset);
    __ZRPreviewBugModel* model = ZRPreviewBugModelCreate();
    ASSERT_EQ(0, tool->LoadMaskBugPreset(preset, model));
    layertest::Image image = layertest::makeImage(ZRRect{0, 0, 100, 100}, 8, 1);
    // The mask starts full, so the empty side found below must be the work of the bug model.
    ASSERT_EQ(0, ZRPreviewMaskFillMaskImage(image.get(), false, 1.0f));
    ASSERT_EQ(0, ZRPreviewBugModelApplyToImage(model, image.get()));
    const std::vector<float> v = layertest::readAll(image.get());
    // The samples lie row by row, 100 to a row, so a point is at row * 100 + column. 99 * 100 + 50
    // is the middle of the bottom row, and 50 * 100 + 99 the right end of row 50.
    const float top = v[50], bottom = v[99 * 100 + 50], left = v[50 * 100], right = v[50 * 100 + 99];
    // Order top, bottom, left, right: full on the named side, empty on the opposite one.
    const float shown[] = {top, bottom, left, right};
    EXPECT_FLOAT_EQ(1.0f, shown[preset - 3]);
    // Flipping the lowest bit swaps the two members of a pair. Preset 3 has index 0 (top) and its
    // opposite is 1 (bottom); preset 6 has index 3 (right) and its opposite is 2 (left).
    EXPECT_FLOAT_EQ(0.0f, shown[(preset - 3) ^ 1]);
    ZRPreviewBugModelRelease(model);
  }
}

TEST_F(maskbug_tool, StampingWritesOnlyAMatchedPresetAndOnlyWithItsSetting) {
  ScriptedTool* tool = makeTool();
  KLSettings* settings = KLSettings::sharedInstance();
  const QString stamped =
      ZRQtPathUtils::getCommonFolderPath(true) + QStringLiteral("/MaskBug/FactoryPresets/LinearTop.maskbug");
  // A file left by an earlier run would make the checks for a missing file fail and the later
  // check for an existing one pass without a stamp.
  QFile::remove(stamped);
  settings->setMaskingBugStampPresetButtonVisible(false);
  tool->TOBStampBugPresetClicked();
  EXPECT_FALSE(QFile::exists(stamped)) << "without the setting the button does nothing";

  // With the setting on, the next check isolates the other condition: the file stays away only
  // because the changed feather matches no preset.
  settings->setMaskingBugStampPresetButtonVisible(true);
  tool->SetMaskFeatherSize(13);  // matches no preset
  tool->TOBStampBugPresetClicked();
  EXPECT_FALSE(QFile::exists(stamped));
  tool->SetCurrentPreset(3);
  tool->TOBStampBugPresetClicked();
  EXPECT_TRUE(QFile::exists(stamped));
  settings->setMaskingBugStampPresetButtonVisible(false);

  // The stamped file reads back as the same preset.
  KLMaskBugPresets presets(ZRQtPathUtils::getCommonFolderPath(true), QString());
  __ZRPreviewBugModel* model = ZRPreviewBugModelCreate();
  // Starts the model off with a shape that the linear preset does not have, so a load that changed
  // nothing could not match preset 3.
  ZRPreviewBugModelSetBugShape(model, kZRPreviewBugShapeRound);
  presets.LoadMaskBugPreset(3, model);
  EXPECT_EQ(3, tool->MaskBugPresetFromBugModel(model));
  ZRPreviewBugModelRelease(model);
}

TEST_F(maskbug_tool, ResetReachesTheTargetLayersMasksThroughTheLayersController) {
  ScriptedTool* tool = makeTool();
  // The host lives on this test's stack and the shared layers controller is given its address, so
  // the controller must be uninitialized before the test returns.
  FakeHost host;
  host.target = doc;
  host.toolManagerObject = doc->toolManager();
  apptest::services().layersCtrlr().initialize(&host, doc->toolManager(), nullptr);
  const int32_t id = doc->targetLayer();
  const std::vector<float> pattern = maskbugtest::patternedBrushMask(doc, id);
  // Counted after the brush mask is painted, so the comparison below sees only the step made by
  // the reset.
  const int count = undo()->count();
  tool->TOBResetMaskButtonClicked();
  EXPECT_EQ(count + 1, undo()->count());
  EXPECT_NE(pattern, maskbugtest::brushMaskValues(doc, id));
  // Brings the pattern back, which the last check needs: only a mask that still has something to
  // lose can show that the second reset did nothing.
  undo()->undo();
  EXPECT_EQ(pattern, maskbugtest::brushMaskValues(doc, id));
  // Once the controller lets the document go, the tool's reset reaches nothing.
  apptest::services().layersCtrlr().uninitialize();
  tool->TOBResetMaskButtonClicked();
  EXPECT_EQ(pattern, maskbugtest::brushMaskValues(doc, id));
}

TEST_F(maskbug_tool, SignalsConnectBySignatureAndDisconnectOnlyTheirOwn) {
  ScriptedTool* tool = makeTool();
  QObject receiver;
  // QObject has no such slot, so the connection by signature fails at run time, and the tool must
  // pass that result on.
  EXPECT_FALSE(tool->ConnectToPresetChangedSignal(&receiver, SLOT(noSuchSlot(int))));
  // Qt lets a slot take fewer arguments than the signal sends, so deleteLater will do as a slot
  // that each QObject has. The signals must not fire here, because the receiver is a local object.
  EXPECT_TRUE(tool->ConnectToPresetChangedSignal(&receiver, SLOT(deleteLater())));
  EXPECT_TRUE(tool->ConnectToAddBugSignal(&receiver, SLOT(deleteLater())));
  // The receiver's own outgoing connection and another sender's connection to it stay.
  QObject other;
  ASSERT_TRUE(QObject::connect(&receiver, SIGNAL(objectNameChanged(QString)), &other, SLOT(deleteLater())));
  ASSERT_TRUE(QObject::connect(&other, SIGNAL(objectNameChanged(QString)), &receiver, SLOT(deleteLater())));
  tool->DisconnectFromAllSignals(&receiver);
  // False means there was nothing left to disconnect, so the call before had already cut this
  // connection. The two calls below must return true, which shows that their connections were
  // still in place.
  EXPECT_FALSE(tool->DisconnectFromAddBugSignal(&receiver, SLOT(deleteLater())));
  EXPECT_TRUE(QObject::disconnect(&receiver, SIGNAL(objectNameChanged(QString)), &other, SLOT(deleteLater())));
  EXPECT_TRUE(QObject::disconnect(&other, SIGNAL(objectNameChanged(QString)), &receiver, SLOT(deleteLater())));
}

}  // namespace

namespace {

TEST(maskbug_presets, TheProgramReadsThePresetsShippedInItsResourcesFolder) {
  apptest::App();
  // No copy in the common folder of all users: the program's own copies must serve.
  QDir(ZRQtPathUtils::getCommonFolderPath(false) + QStringLiteral("/MaskBug")).removeRecursively();
  const QString shipped = KLMaskBugPresets::shippedPresetsFolder();
  ASSERT_FALSE(shipped.isEmpty());
  // The program and this test lie in one folder: its "share/corvane" is the program's too.
  EXPECT_EQ(QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("share/corvane")),
            QDir(shipped).absolutePath());
  std::unique_ptr<KLMaskBugPresets> presets = KLMaskBugPresets::createForApplication();

  // The source copies, read apart: each preset the program holds is the one shipped.
  QDir sourceRoot(QString::fromUtf8(zrTestPath("KL_MASKBUG_PRESETS_DIR")));
  // The presets object takes the folder that holds "MaskBug/FactoryPresets", as the stamped path
  // above shows, so the root lies two levels above the presets themselves.
  ASSERT_TRUE(sourceRoot.cdUp() && sourceRoot.cdUp());
  KLMaskBugPresets source(sourceRoot.absolutePath(), QString());
  for (HBXMaskBugPreset preset = 1; preset <= KLMaskBugPresets::kPresetCount; ++preset) {
    SCOPED_TRACE(preset);
    __ZRPreviewBugModel* model = ZRPreviewBugModelCreate();
    ASSERT_EQ(0, source.LoadMaskBugPreset(preset, model));
    // Loads each preset from the source copies and looks it up among the program's own. A copy
    // that differs in a matched value, or is absent, would not give its number back.
    EXPECT_EQ(preset, presets->MaskBugPresetFromBugModel(model));
    ZRPreviewBugModelRelease(model);
  }
}

}  // namespace
