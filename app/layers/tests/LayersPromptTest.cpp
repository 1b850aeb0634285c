// The pending-tool prompt: which buttons are offered for a crop or trim the user has not
// applied, what each answer does to the tool, and the answers that stop the caller.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"
#include "LayersTestSupport.h"
#include "LayersToolFakes.h"
#include "ToolTestSupport.h"

#include "KLBatchParams.h"
#include "KLDoc.h"
#include "KLDocMgr.h"
#include "KLLayer.h"
#include "KLLayersPlugin.h"
#include "KLMask.h"

#include <HBX/HBXCropToolCtrlr.h>
#include <HBX/HBXToolManager.h>
#include <HBX/HBXTransformToolCtrlr.h>
#include <HBX/HBXTrimToolCtrlr.h>
#include <ZRAppKit/ZRAlertAnswerer.h>
#include <ZRImaging/ZRImagingBugModelSelector.h>
#include <ZRImaging/ZRPreviewBugModel.h>

#include <QMessageBox>

#include <gtest/gtest.h>

namespace {

using layerstest::FakeCrop;
using layerstest::FakeTransform;
using layerstest::FakeTrim;
using layerstest::pendingTrim;

// Puts a scripted user in front of the pending-tool question and checks the answer code, the
// buttons offered and what happened to the tool. SetUp registers fake tools and makes a two-layer
// document current. use() then makes a fake the current tool, the test gives it pending state, and
// ask() runs the prompt with an answerer that records each request. The return value tells whether
// the caller may go on: Save or Discard lets it proceed, Cancel stops it. The last test reaches
// the same prompt through the export slot.
class layers_prompt : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    KLToolFactory::add(kHBXPreviewerToolTrim,
                       [](HBXPreviewerToolName, const KLToolServices&) -> HBXToolCtrlrBase* { return new FakeTrim(); });
    KLToolFactory::add(kHBXPreviewerToolCrop,
                       [](HBXPreviewerToolName, const KLToolServices&) -> HBXToolCtrlrBase* { return new FakeCrop(); });
    KLToolFactory::add(kHBXPreviewerToolTransform, [](HBXPreviewerToolName, const KLToolServices&) -> HBXToolCtrlrBase* {
      return new FakeTransform();
    });
    mDoc = mDocs.numbered(2);
    mDoc->SetTargetLayer(0);
    // The prompt is called without a document argument, so the document under test has to be the
    // current one.
    apptest::services().docMgr().setCurrent(mDoc, false);
  }
  void TearDown() override {
    // The answerer that ask() installs captures the fixture, so it must be gone before the fixture
    // is destroyed.
    ZRAlertAnswerer::setAnswerer({});
    apptest::services().docMgr().setCurrent(nullptr, false);
    tooltest::restoreTools({kHBXPreviewerToolTrim, kHBXPreviewerToolCrop, kHBXPreviewerToolTransform});
  }
  template <class Tool>
  Tool* use(HBXPreviewerToolName id) {
    mDoc->toolManager()->SetCurrentTool(id, 0);
    // Gives null when the current tool is not the fake asked for, for instance because the tool
    // manager did not switch.
    return dynamic_cast<Tool*>(mDoc->toolManager()->CurrentTool());
  }
  // Answers each question by pressing the button with the text (one text per question,
  // the last repeats); an empty text closes the box as Escape would.
  int ask(bool allowCancel, bool applyOnly, QStringList presses) {
    // Cleared on each call, so the recorded requests belong to the latest call only.
    asked.clear();
    ZRAlertAnswerer::setAnswerer([this, presses](const ZRAlertRequest& request) {
      asked.push_back(request);
      // The request is already recorded, so the size is at least 1. With two presses the first
      // question takes index 0, the second index 1, and a third would take min(3, 2) - 1 = 1
      // again.
      const QString press = presses.at(std::min<int>(asked.size(), presses.size()) - 1);
      // A text that is not among the buttons also gives -1, so pressing a button that was not
      // offered acts like closing the box.
      return press.isEmpty() ? -1 : static_cast<int>(request.buttons.indexOf(press));
    });
    return KLLayersPlugin::sharedInstance()->askToSaveToolChanges(allowCancel, applyOnly);
  }

  layerstest::Docs mDocs;
  KLDoc* mDoc = nullptr;
  std::vector<ZRAlertRequest> asked;
};

TEST_F(layers_prompt, APendingTrimIsAppliedDroppedOrKeptAsTheUserAnswers) {
  const QString kText = "Do you want to apply the Trim Tool changes to this layer?";
  // One row per situation. An empty press closes the box, and trimKept tells whether the tool
  // still has a trim rectangle with a width afterwards; only Don't Apply is expected to clear it.
  struct Case {
    const char* what;
    bool allowCancel, applyOnly;
    QString press;
    QStringList offered;
    int answer;
    bool trimKept;
  } const cases[] = {
      {"switching to the brush: Apply", true, false, "Apply", {"Apply", "Don't Apply", "Cancel"}, QMessageBox::Save, true},
      {"switching to the brush: Don't Apply", true, false, "Don't Apply", {"Apply", "Don't Apply", "Cancel"},
       QMessageBox::Discard, false},
      {"switching to the brush: Cancel", true, false, "Cancel", {"Apply", "Don't Apply", "Cancel"}, QMessageBox::Cancel,
       true},
      {"leaving the module: Apply", true, true, "Apply", {"Apply", "Cancel"}, QMessageBox::Save, true},
      {"leaving the module: Cancel", true, true, "Cancel", {"Apply", "Cancel"}, QMessageBox::Cancel, true},
      {"box closed where Cancel is offered", true, false, "", {"Apply", "Don't Apply", "Cancel"}, QMessageBox::Cancel,
       true},
      {"box closed without Cancel: the default Apply", false, false, "", {"Apply", "Don't Apply"}, QMessageBox::Save,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* trim = use<FakeTrim>(kHBXPreviewerToolTrim);
    ASSERT_NE(nullptr, trim);
    // Set again for each case, because the Don't Apply case leaves the tool without a trim.
    trim->scene = pendingTrim();
    EXPECT_EQ(ask(c.allowCancel, c.applyOnly, {c.press}), c.answer);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, kText);
    QStringList offered = asked[0].buttons;
    // Both lists are sorted because only the set of buttons is checked, not their order.
    offered.sort();
    QStringList expected = c.offered;
    expected.sort();
    EXPECT_EQ(offered, expected);
    EXPECT_EQ(trim->scene.rect.width > 0, c.trimKept);
  }

  // A trim of no area, or no target layer, asks nothing.
  auto* trim = use<FakeTrim>(kHBXPreviewerToolTrim);
  trim->scene = ZRPreviewScene{};
  // Cancel is scripted, so an answer of Save shows that the question never came up.
  EXPECT_EQ(ask(true, false, {"Cancel"}), QMessageBox::Save);
  trim->scene = pendingTrim();
  mDoc->ClearTargetLayer();
  EXPECT_EQ(ask(true, false, {"Cancel"}), QMessageBox::Save);
  // Covers the call without a target layer only, since ask() clears the list; the empty trim is
  // covered by its answer above.
  EXPECT_TRUE(asked.empty());
}

TEST_F(layers_prompt, ACropOfTypeZeroOffersApplyAndCancelAndSavingOffersNoCancel) {
  auto* crop = use<FakeCrop>(kHBXPreviewerToolCrop);
  ASSERT_NE(nullptr, crop);
  EXPECT_EQ(ask(true, false, {"Apply"}), QMessageBox::Save);
  EXPECT_TRUE(asked.empty()) << "an unmodified crop asks nothing";

  crop->modified = true;
  // With type 0 the Don't Apply button is missing although applyOnly is false; in the trim cases
  // the same arguments offer all three buttons.
  crop->type = 0;
  EXPECT_EQ(ask(true, false, {"Cancel"}), QMessageBox::Cancel);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, "Do you want to apply the Crop Tool changes to this Photo?");
  EXPECT_FALSE(asked[0].buttons.contains("Don't Apply"));
  // The count of applies runs through the whole test: 0 after Cancel, 1 after Apply, still 1 after
  // Don't Apply, then 2.
  EXPECT_EQ(crop->applied, 0);
  EXPECT_EQ(ask(true, false, {"Apply"}), QMessageBox::Save);
  EXPECT_EQ(crop->applied, 1);

  // Saving asks with Apply and Don't Apply only.
  crop->type = 1;
  // modified is not set again, so this question depends on the fake staying modified after it was
  // applied.
  EXPECT_EQ(ask(false, false, {"Don't Apply"}), QMessageBox::Discard);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_FALSE(asked[0].buttons.contains("Cancel"));
  EXPECT_EQ(crop->applied, 1);
  EXPECT_EQ(ask(false, false, {"Apply"}), QMessageBox::Save);
  EXPECT_EQ(crop->applied, 2);
}

TEST_F(layers_prompt, ApplyingRefusedByTheBugMaskQuestionStopsTheCaller) {
  KLLayer* layer = mDoc->GetTargetLayer();
  KLMask* mask = nullptr;
  ASSERT_EQ(0, layer->CreateMaskWithType(kKLMaskTypeBug, nullptr, mask, false));
  __ZRImagingBugModelSelector* selector = ZRImagingBugModelSelectorCreate();
  __ZRPreviewBugModel* bug = ZRPreviewBugModelCreate();
  ASSERT_EQ(0, ZRImagingBugModelSelectorInsertBugModel(selector, bug, 0));
  // The local references are dropped once the selector holds the model and the mask holds the
  // selector.
  ZRPreviewBugModelRelease(bug);
  mask->setBugModelSelectorRef(selector);
  ZRImagingBugModelSelectorRelease(selector);
  // Without a bug mask on the layer the second question would not be asked and the test would
  // prove nothing.
  ASSERT_TRUE(mDoc->hasBugMasks(layer));

  use<FakeTrim>(kHBXPreviewerToolTrim)->scene = pendingTrim();
  // Apply, then no to simplifying the masks: nothing was applied, so the caller stops
  // even though it offered no Cancel.
  EXPECT_EQ(ask(false, false, {"Apply", "Cancel"}), QMessageBox::Cancel);
  // One question for the trim and one for the masks; the second press, Cancel, answers the latter.
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_TRUE(mDoc->hasBugMasks(layer));
}

TEST_F(layers_prompt, APendingTransformIsAppliedWithoutAQuestion) {
  KLLayer* layer = mDoc->GetTargetLayer();
  // Transform mode on the layer is the pending state here; the fake tool itself is given none.
  layer->SetInTransformMode(true);
  const int steps = mDoc->undoStack()->count();
  ASSERT_NE(nullptr, use<FakeTransform>(kHBXPreviewerToolTransform));
  EXPECT_EQ(ask(true, false, {"Cancel"}), QMessageBox::Save);
  EXPECT_TRUE(asked.empty());
  // Exactly one new undo step shows that the transform was applied, not just passed over.
  EXPECT_EQ(mDoc->undoStack()->count(), steps + 1);
}

// Export settles a pending tool change first: Cancel exports nothing; otherwise the current
// document goes to the batch manager as an export, and without a document the export runs
// with no sources.
TEST_F(layers_prompt, ExportSettlesThePendingCropAndExportsTheCurrentDocument) {
  // Holds copies of what the runner was given, to be checked after the export has returned.
  struct Run {
    KLDoc* doc;
    bool isExport;
    int files;
  };
  std::vector<Run> runs;
  // The runner is set for the whole plugin and refers to the local list, so the end of the test
  // takes it out again.
  KLLayersPlugin::setBatchRunner([&runs](KLBatchParams& params, QWidget*) {
    runs.push_back({params.sourceDoc, params.isExport, static_cast<int>(params.files.size())});
    return 0;
  });
  auto* crop = use<FakeCrop>(kHBXPreviewerToolCrop);
  ASSERT_NE(nullptr, crop);
  crop->modified = true;
  crop->type = 1;
  ZRAlertAnswerer::setAnswerer([](const ZRAlertRequest& request) { return static_cast<int>(request.buttons.indexOf("Cancel")); });
  KLLayersPlugin::sharedInstance()->onExportSlot();
  EXPECT_TRUE(runs.empty()) << "Cancel in the prompt stops the export";
  EXPECT_EQ(crop->applied, 0);

  ZRAlertAnswerer::setAnswerer([](const ZRAlertRequest& request) { return static_cast<int>(request.buttons.indexOf("Apply")); });
  KLLayersPlugin::sharedInstance()->onExportSlot();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(crop->applied, 1);
  EXPECT_EQ(runs[0].doc, mDoc);
  EXPECT_TRUE(runs[0].isExport);
  // The document itself is handed over as the source, so the file list stays empty.
  EXPECT_EQ(runs[0].files, 0);

  apptest::services().docMgr().setCurrent(nullptr, false);
  KLLayersPlugin::sharedInstance()->onExportSlot();
  // The list is not cleared between exports, so the run without a document is the second entry.
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[1].doc, nullptr);
  EXPECT_TRUE(runs[1].isExport);
  KLLayersPlugin::setBatchRunner({});
}

}  // namespace
