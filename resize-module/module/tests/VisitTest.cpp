// Visits of the module on a fake host: entering and leaving by every exit, the crop tool's
// hook-up across visits, the checks before leaving, the quarter turns and crop commits,
// the settings undo, a failing Done, and the composite for printing.
#include "ModuleTestSupport.h"

#include "DialogMessage.h"
#include "ScaleDialogController.h"

#include <ResizePipeline/VTAction.h>
#include <ResizePipeline/VTCustomDataSource.h>

#include <ResizeSettings/ScaleDialogModel.h>
#include <ResizeSettings/VTPrefsEx.h>

#include <HBX/HBXPreset.h>

#include <ZRAppKit/ZRAlertAnswerer.h>

#include <QEventLoop>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using krtest::Visit;

bool Visible(FakeDoc& doc, int32_t id) { return doc.layerVisible(id, 1); }

// Answers every box and chooser with `answer`, counting them.
struct Answers {
  // Each entry is the kind and the text joined by a colon, so a test can check both how many boxes
  // came up and what they said. As the answerer points at this object, it is taken away again in
  // the destructor.
  explicit Answers(int answer) {
    ZRAlertAnswerer::setAnswerer([this, answer](const ZRAlertRequest& request) {
      asked << request.kind + QLatin1Char(':') + request.text;
      return answer;
    });
  }
  ~Answers() { ZRAlertAnswerer::setAnswerer(ZRAlertAnswerer::Answerer()); }
  QStringList asked;
};

// Each row sets the same new size, 200 %, so a canvas still at 64 by 48 shows that the exit threw
// the change away, and 128 by 96 that it was applied.
TEST(ResizeVisit, EveryExitButDoneLeavesThePhotoAsItWasAndDoneResizesIt) {
  struct Case {
    const char* name;
    HBXExitMode mode;
    bool preset;
    bool applyAtOnce;
    bool batch;
    ZRRect canvasAfter;
  };
  const Case cases[] = {
      {"cancel", kHBXExitModeCancel, false, false, false, ZRRect{0, 0, 64, 48}},
      {"switch away", kHBXExitModeLeave, false, false, false, ZRRect{0, 0, 64, 48}},
      {"keep settings", kHBXExitModeKeepSettings, false, false, false, ZRRect{0, 0, 64, 48}},
      {"done", kHBXExitModeApply, false, false, false, ZRRect{0, 0, 128, 96}},
      {"done in a batch", kHBXExitModeApply, false, false, true, ZRRect{0, 0, 128, 96}},
      {"preset applied at once", kHBXExitModeApply, true, true, false, ZRRect{0, 0, 128, 96}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Visit visit;
    // The run is built by hand and passed to activate directly, because the batch, preset and
    // apply-at-once settings must be in place before the module starts.
    HBXRunInfo& run = visit.newRun();
    run.batchRunning = c.batch;
    run.applyAtOnce = c.applyAtOnce;
    if (c.preset) {
      HBXPreset* preset = new HBXPreset();
      run.setPreset(preset);
      // The test gives up its own reference as soon as the run has been handed the preset.
      preset->Release();
    }
    ASSERT_EQ(0, visit.plugin->activate(run));
    EXPECT_FALSE(Visible(visit.doc, visit.red)) << "the photo's layers are hidden behind the preview";
    EXPECT_EQ(0, visit.host.count(QStringLiteral("exitPlugin:2"))) << "never left from inside activate";
    // The request to leave waits in the event queue: with applyAtOnce the count is 0 when activate
    // returns and 1 after the events have run. In the other rows it stays 0.
    QCoreApplication::processEvents();
    EXPECT_EQ(c.applyAtOnce ? 1 : 0, visit.host.count(QStringLiteral("exitPlugin:2")));
    if (c.batch) {
      EXPECT_FALSE(visit.plugin->Model()->m_tilingEnabled);
    }
    // Only the width is set, and the height follows: 64 by 48 becomes 128 by 96.
    ASSERT_EQ(0, visit.plugin->Model()->WidthD(200, DU_PERCENT));
    EXPECT_EQ(0, visit.leave(c.mode));
    EXPECT_TRUE(ZRRectEqual(c.canvasAfter, visit.doc.canvasRect()));
    EXPECT_TRUE(Visible(visit.doc, visit.red));
    EXPECT_TRUE(Visible(visit.doc, visit.blue));
    // The action and the settings live for one visit only, so after any of these exits both
    // pointers must be null again.
    EXPECT_EQ(nullptr, visit.plugin->action());
    EXPECT_EQ(nullptr, visit.plugin->Settings());
  }
}

TEST(ResizeVisit, OnApplyAndOnCancelLeaveOnceTheCommandIsOver) {
  Visit visit;
  ASSERT_EQ(0, visit.enter());
  // Leaving is queued here as well: nothing has reached the host when OnCancel returns, and
  // exactly one request has after the events are processed.
  visit.plugin->OnCancel();
  EXPECT_EQ(0, visit.host.count(QStringLiteral("exitPlugin:1")));
  QCoreApplication::processEvents();
  EXPECT_EQ(1, visit.host.count(QStringLiteral("exitPlugin:1")));
}

TEST(ResizeVisit, ADocumentThatCannotBePreparedFailsActivateAndLeavesCleanly) {
  Visit visit;
  // With no target the host has no document to offer, so enter has to report an error. The leave
  // that follows must cope with a visit that was never set up.
  visit.host.target = nullptr;
  EXPECT_NE(0, visit.enter());
  EXPECT_EQ(0, visit.leave(kHBXExitModeApply)) << "nothing was built, nothing is applied";
  EXPECT_EQ(nullptr, visit.plugin->action());
}

// The first visit is entered and left only so that the second one would show a connection made
// twice: one click would then give two turns, 180 instead of 90.
TEST(ResizeVisit, TheCropToolIsHookedUpOncePerVisitAndHandedBackAfterIt) {
  Visit visit;
  ASSERT_EQ(0, visit.enter());
  ASSERT_EQ(0, visit.leave(kHBXExitModeCancel));
  ASSERT_EQ(0, visit.enter());
  // The stack is reached through the class and not through one visit; the crop tool borrows it
  // while the module is active and has none afterwards.
  EXPECT_EQ(&KRPlugin::undoStack(), visit.crop.undoStack());
  visit.plugin->SelectCropTool();
  ASSERT_EQ(KRPlugin::kToolCrop, visit.plugin->currentTool());
  emit visit.crop.bar.rotateDocumentCWClickedSignal();
  EXPECT_EQ(90, visit.plugin->pendingRotation()) << "one click, one turn";
  EXPECT_EQ(0, visit.crop.bar.ownTurns) << "the bar's own turn is taken over while cropping";
  ASSERT_EQ(0, visit.leave(kHBXExitModeCancel));

  EXPECT_EQ(nullptr, visit.crop.undoStack());
  // The same signal now has the opposite effect from the one during the crop: the bar counts a
  // turn of its own.
  emit visit.crop.bar.rotateDocumentCWClickedSignal();
  EXPECT_EQ(1, visit.crop.bar.ownTurns) << "the bar turns by itself again";
  // Earlier steps may have reset the crop already, so the count is taken just before the clicks
  // and must be the same after them.
  const int resets = visit.crop.calls.count(QStringLiteral("ResetState"));
  visit.crop.clickApply();
  visit.crop.clickReset();
  EXPECT_EQ(resets, visit.crop.calls.count(QStringLiteral("ResetState"))) << "another module's crop does not reach us";
}

// When the plug-in goes in the middle of a crop (the module unloaded with the application),
// the host's crop tool is left in its own wiring for the modules that stay.
TEST(ResizeVisit, APlugInThatGoesWhileCroppingLeavesTheCropToolInItsOwnWiring) {
  Visit visit;
  ASSERT_EQ(0, visit.enter());
  visit.plugin->SelectCropTool();
  ASSERT_EQ(KRPlugin::kToolCrop, visit.plugin->currentTool());
  emit visit.crop.bar.rotateDocumentCWClickedSignal();
  ASSERT_EQ(0, visit.crop.bar.ownTurns);
  ASSERT_NE(nullptr, visit.crop.undoStack());
  // The plug-in is destroyed without leave having been called, so the unhooking has to happen on
  // this path too. The crop tool belongs to the visit and lives on, which is why it can still be
  // asked below.
  visit.plugin.reset();

  EXPECT_EQ(nullptr, visit.crop.undoStack());
  emit visit.crop.bar.rotateDocumentCWClickedSignal();
  EXPECT_EQ(1, visit.crop.bar.ownTurns) << "the bar turns by itself again";
}

TEST(ResizeVisit, ShouldDeactivateAsksOnlyWhatTheExitNeeds) {
  struct Case {
    const char* name;
    HBXExitMode mode;
    bool oneLayer;
    bool tiling;
    bool wrap;
    int chooser;  // the folder chooser's answer: 0 takes the folder, -1 cancels
    int flatten;  // the flatten warning's DoModal
    bool expected;
  };
  // The answers in a row are chosen so that a needless question would change the result. With one
  // layer, for instance, the flatten answer is a refusal, yet the exit is allowed, so the question
  // cannot have decided it.
  const Case cases[] = {
      {"cancel never asks", kHBXExitModeCancel, false, true, true, -1, 1, true},
      {"no folder, chooser cancelled", kHBXExitModeApply, false, true, false, -1, 0, false},
      {"no folder, one chosen", kHBXExitModeApply, false, true, false, 0, 0, true},
      {"one layer has nothing to flatten", kHBXExitModeApply, true, false, true, -1, 1, true},
      {"two layers, flatten declined", kHBXExitModeApply, false, false, true, -1, 1, false},
      {"two layers, flatten accepted", kHBXExitModeApply, false, false, true, -1, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Large enough for the smallest gallery wrap.
    Visit visit(ZRRect{0, 0, 400, 300});
    // Declared after the visit and therefore destroyed before it, which takes the answerer away
    // while the visit still exists.
    Answers answers(c.chooser);
    if (c.oneLayer) visit.doc.deleteLayer(visit.blue);
    int flattenAsked = 0;
    // This replaces the answerer that was just installed. The object above still holds the list of
    // questions, and its destructor clears whichever answerer is in place.
    ZRAlertAnswerer::setAnswerer([&](const ZRAlertRequest& request) {
      answers.asked << request.kind + QLatin1Char(':') + request.text;
      if (request.kind == QStringLiteral("folder")) return c.chooser;
      if (request.text.contains(QStringLiteral("flatten"))) ++flattenAsked;
      // The flatten question: OK, or closed; every other box: OK.
      const int ok = static_cast<int>(request.buttons.indexOf(QStringLiteral("OK")));
      return request.text.contains(QStringLiteral("flatten")) && c.flatten != 0 ? -1 : ok;
    });
    ASSERT_EQ(0, visit.enter());
    ScaleDialogController* controller = visit.plugin->controller();
    if (c.wrap) {
      controller->SendMessage(DM_GALLERYWRAP_ENABLED_CHANGED, 1, 0.0);
      // With the wrap kept out of a new layer, leaving has to flatten the photo first; that is
      // what brings up the question when there are two layers.
      controller->SendMessage(DM_GALLERYWRAP_APPLY_TO_NEW_LAYER_CHECKBOX_CHANGED, 0, 0.0);
    }
    if (c.tiling) {
      controller->SendMessage(DM_TILING_ENABLED_CHANGED, 1, 0.0);
      // An empty folder is what makes the exit ask for one.
      visit.plugin->Model()->m_tileFolder.clear();
    }
    // Switching gallery wrap and tiling on can raise boxes of its own, as in the first row where
    // both are on. Clearing the list leaves just what shouldDeactivate asks.
    answers.asked.clear();
    EXPECT_EQ(c.expected, visit.plugin->shouldDeactivate(*visit.run, c.mode));
    if (c.mode == kHBXExitModeCancel) {
      EXPECT_TRUE(answers.asked.isEmpty());
    }
    // The chosen folder has to end up in the model, where the tiled apply will look for it; a true
    // result alone would not show that.
    if (c.tiling && c.chooser == 0) {
      EXPECT_FALSE(visit.plugin->Model()->m_tileFolder.empty());
    }
    if (c.oneLayer) {
      EXPECT_EQ(0, flattenAsked);
    }
  }
}

TEST(ResizeVisit, QuarterTurnsCountAndACommitAppliesThePendingTurn) {
  struct Case {
    bool clockwise;
    std::vector<int> pending;
  };
  // The two directions are not mirror images: the third clockwise turn reads -90, while the third
  // one the other way reads -270. Either way the fourth turn comes back to 0.
  const Case cases[] = {{true, {90, 180, -90, 0}}, {false, {-90, -180, -270, 0}}};
  for (const Case& c : cases) {
    Visit visit;
    ASSERT_EQ(0, visit.enter());
    visit.plugin->SelectCropTool();
    for (int expected : c.pending) {
      ASSERT_EQ(0, visit.plugin->onCropToolbarWidgetRotated90(c.clockwise));
      EXPECT_EQ(expected, visit.plugin->pendingRotation());
    }
  }
  Visit visit;
  ASSERT_EQ(0, visit.enter());
  visit.plugin->SelectCropTool();
  // Three turns leave -270 pending, and the canvas of 64 by 48 now stands at 48 by 64.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(0, visit.plugin->onCropToolbarWidgetRotated90(false));
  EXPECT_TRUE(ZRRectEqual(ZRRect{0, 0, 48, 64}, visit.doc.canvasRect())) << "the preview is turned";
  // The crop covers the whole turned canvas, so the commit has only the turn to apply.
  visit.crop.scene = ZRPreviewScene{ZRRectF{0, 0, 48, 64}, 1.0f, 1.0f};
  ASSERT_EQ(0, visit.plugin->onCropToolbarWidgetCommitted(false));
  // The pending -270 is stored in the model as 270. The pending value then drops to 0, so that the
  // next commit does not turn the photo a second time.
  EXPECT_EQ(270, visit.plugin->Model()->m_cropImageRotation);
  EXPECT_EQ(0, visit.plugin->pendingRotation());
  EXPECT_EQ(1, visit.crop.calls.count(QStringLiteral("SetDocumentOrientation")));
}

// The test first puts a turn and an undo step in place, so that a commit which cleans up before it
// has succeeded would lose something visible.
TEST(ResizeVisit, AFailedCommitKeepsTheTurnTheCropAndTheUndoStep) {
  Visit visit;
  ASSERT_EQ(0, visit.enter());
  visit.plugin->SelectCropTool();
  ASSERT_EQ(0, visit.plugin->onCropToolbarWidgetRotated90(true));
  visit.plugin->history().SaveForUndo(QString());
  // A crop of nothing cannot be applied.
  visit.crop.scene = ZRPreviewScene{ZRRectF{0, 0, 0, 0}, 1.0f, 1.0f};
  // Installed just before the commit, so the single box counted below is the one the failing
  // commit raises.
  Answers answers(0);
  EXPECT_NE(0, visit.plugin->onCropToolbarWidgetCommitted(true));
  EXPECT_EQ(90, visit.plugin->pendingRotation());
  EXPECT_TRUE(visit.plugin->cropEngaged());
  EXPECT_TRUE(visit.plugin->history().canUndo());
  EXPECT_EQ(KRPlugin::kToolCrop, visit.plugin->currentTool()) << "the pan tool is not chosen after a failure";
  EXPECT_EQ(1, answers.asked.size()) << "the failure is reported";
}

TEST(ResizeVisit, UndoAndRedoStepThroughTheLastSettingsChange) {
  // A: film grain 30 at 300 %; the click on B keeps A as the undo step; B: 70 at 150 %.
  struct Case {
    const char* name;
    bool redo;
    int strength;
    int width;
  };
  // The photo is 64 pixels wide, so 300 % gives the 192 of the undo row and 150 % the 96 of the
  // redo row.
  for (const Case& c : {Case{"undo", false, 30, 192}, Case{"undo, then redo", true, 70, 96}}) {
    SCOPED_TRACE(c.name);
    Visit visit;
    ASSERT_EQ(0, visit.enter());
    ScaleDialogController* controller = visit.plugin->controller();
    ScaleDialogModel* model = visit.plugin->Model();
    // Read from the filter's source and not from the model, so a step passes only if its settings
    // also reach the engine.
    auto strength = [&visit] { return visit.plugin->action()->GetFilter()->Source()->engineSettings().grainStrength; };
    controller->SendMessage(DM_GRAIN_STRENGTH_SLIDER_CHANGED, 30, 0.0);
    ASSERT_EQ(0, model->WidthD(300, DU_PERCENT));
    // The snapshot must be taken before the new values are sent. Taken after them, the undo would
    // load 70 at 150 % and change nothing.
    visit.plugin->history().SaveForUndo(QString());
    controller->SendMessage(DM_GRAIN_STRENGTH_SLIDER_CHANGED, 70, 0.0);
    ASSERT_EQ(0, model->WidthD(150, DU_PERCENT));
    ASSERT_EQ(96, model->NumCols());
    // The undo loads A and at the same time keeps B, the settings it leaves, as the redo step.
    visit.plugin->history().OnUndo();
    EXPECT_EQ(30, strength());
    EXPECT_FALSE(visit.plugin->history().canUndo());
    // No step is left, so this call must load nothing; if it swapped back to B, the strength would
    // read 70.
    visit.plugin->history().OnUndo();
    EXPECT_EQ(30, strength()) << "one step only";
    ASSERT_TRUE(visit.plugin->history().canRedo());
    if (c.redo) {
      visit.plugin->history().OnRedo();
      EXPECT_TRUE(visit.plugin->history().canUndo());
      EXPECT_FALSE(visit.plugin->history().canRedo());
    }
    EXPECT_EQ(c.strength, strength());
    // The size comes back as the crop tool's size, which the user takes by committing the
    // crop the tool offers (the whole photo).
    ASSERT_EQ(KRPlugin::kToolCrop, visit.plugin->currentTool()) << "the step's size waits on the crop tool";
    // The commit takes the whole photo, so the new width is due to the step's size alone and not
    // to a smaller crop.
    visit.crop.scene = ZRPreviewScene{ZRRectF{0, 0, 64, 48}, 1.0f, 1.0f};
    ASSERT_EQ(0, visit.plugin->onCropToolbarWidgetCommitted(false));
    EXPECT_EQ(c.width, model->NumCols()) << "the size comes back with the other settings";
    QString cropName;
    double cropWidth = 0, cropHeight = 0;
    DimUnits cropUnit = DU_PIXELS;
    model->GetCropPreset(cropName, cropWidth, cropHeight, cropUnit);
    EXPECT_EQ(0, cropWidth) << "no crop preset is left behind in the model";
    ASSERT_EQ(0, visit.leave(kHBXExitModeCancel));
    // The history can still be reached after the visit, so leaving has to empty it; a step kept
    // here would load one visit's settings into another.
    EXPECT_FALSE(visit.plugin->history().canUndo()) << "no step survives the visit";
  }
}

// The three preferences are set as ticked don't-show-again boxes would leave them, and resetting
// must turn every one back to false.
TEST(ResizeVisit, ResetAllShowsTheSilencedWarningsAgain) {
  Visit visit;
  ASSERT_EQ(0, visit.enter());
  const CFStringRef keys[] = {CFSTR("GWFlattenDontWarnPref"), CFSTR("GWPreviewDontWarnPref"), CFSTR("TileDontWarnPref")};
  for (CFStringRef key : keys) VTPrefsEx().putBool(key, true);
  ASSERT_EQ(0, visit.plugin->Model()->WidthD(300, DU_PERCENT));
  visit.plugin->resetAll(false);
  for (CFStringRef key : keys) {
    // The variable and the fallback are both true, so a key that is merely missing would fail the
    // check; a stored false passes.
    bool value = true;
    VTPrefsEx().getBool(key, &value, true);
    EXPECT_FALSE(value);
  }
  // The width was at 300 % before the reset.
  EXPECT_NEAR(100, visit.plugin->Model()->WidthD(DU_PERCENT), 0.5);
}

TEST(ResizeVisit, AFailingDoneLeavesThePhotoAsItWas) {
  Visit visit;
  // Read before entering, so the comparison at the end is with the photo's pixels as they were
  // before the module touched anything.
  const std::vector<uint8_t> redBefore = krtest::ReadAll(visit.doc.layerImage(visit.red));
  ASSERT_EQ(0, visit.enter());
  ScaleDialogController* controller = visit.plugin->controller();
  ASSERT_EQ(0, visit.plugin->Model()->WidthD(300, DU_PERCENT));
  controller->SendMessage(DM_TILING_ENABLED_CHANGED, 1, 0.0);
  // The tiles cannot be written: the apply fails after the layers were scaled.
  visit.plugin->Model()->m_tileFolder = "/proc/no-such-folder/tiles";
  // Installed after tiling is switched on, so the one box counted below comes from leaving.
  Answers answers(0);
  EXPECT_NE(0, visit.leave(kHBXExitModeApply));
  ASSERT_EQ(1, answers.asked.size()) << "the failure is said in words";
  EXPECT_TRUE(answers.asked.first().contains(QStringLiteral("could not be resized"))) << answers.asked.first().toStdString();
  EXPECT_TRUE(ZRRectEqual(ZRRect{0, 0, 64, 48}, visit.doc.canvasRect()));
  // Size, pixels and visibility are checked one by one because each has to be put back: the size
  // may be right again while the layer still holds scaled pixels.
  EXPECT_EQ(redBefore, krtest::ReadAll(visit.doc.layerImage(visit.red)));
  EXPECT_TRUE(Visible(visit.doc, visit.red));
  EXPECT_TRUE(Visible(visit.doc, visit.blue));
}

// A document whose preview pixels are a copy of its top layer, read on the main thread.
class PrintDoc : public FakeDoc {
 public:
  using FakeDoc::FakeDoc;
  int32_t previewPixels(int32_t, ZRPreviewDisplayModeFacet, bool, __ZRImage*& image) override {
    // Records which thread asked for the pixels, the one thing the result of the call cannot tell.
    readOnMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
    return ZRImageCreateCopy(layerImage(layerIDAtIndex(0)), &image);
  }
  bool readOnMainThread = false;
};

TEST(ResizeVisit, TheCompositeFromAWorkerIsTheMainThreadsOne) {
  krtest::VisitOf<PrintDoc> visit;
  __ZRImage* image = nullptr;
  __ZRColorProfile* profile = nullptr;
  ZRSize size{0, 0};
  // No visit is active yet, so the call is refused with 1003 and hands out no image.
  EXPECT_EQ(1003, visit.plugin->createCompositeImage(false, &image, &profile, size, nullptr)) << "refused while inactive";
  ASSERT_EQ(0, visit.enter());
  ASSERT_EQ(0, visit.plugin->createCompositeImage(false, &image, &profile, size, nullptr));
  ASSERT_NE(nullptr, image);
  const std::vector<uint8_t> onMain = krtest::ReadAll(image);
  // The caller owns the image it receives and releases it; the pointer is then cleared so that the
  // worker's result can be told from this one.
  ZRImageRelease(image);
  image = nullptr;

  int32_t workerResult = -1;
  QThread* worker = QThread::create([&] { workerResult = visit.plugin->createCompositeImage(false, &image, &profile, size, nullptr); });
  // The main thread has to keep handling events while the worker runs, since the document is read
  // over here. Blocking in wait straight away would leave both threads waiting for each other.
  QEventLoop loop;
  // Connected before the start, so that a worker that finishes quickly cannot end unnoticed and
  // leave the loop running.
  QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
  // The call on the main thread has already set this to true; without clearing it the later check
  // would prove nothing.
  visit.doc.readOnMainThread = false;
  worker->start();
  loop.exec();
  // The finished signal comes shortly before the thread has really ended, and a QThread must not
  // be deleted while it is still running.
  worker->wait();
  delete worker;
  ASSERT_EQ(0, workerResult);
  ASSERT_NE(nullptr, image);
  EXPECT_TRUE(visit.doc.readOnMainThread);
  EXPECT_EQ(onMain, krtest::ReadAll(image));
  ZRImageRelease(image);
}

TEST(ResizeVisit, ACompositeTheDocumentCannotGiveIsAFailure) {
  Visit visit;
  ASSERT_EQ(0, visit.enter());
  __ZRImage* image = nullptr;
  __ZRColorProfile* profile = nullptr;
  ZRSize size{0, 0};
  // The plain fake document is used here, without the pixels PrintDoc supplies. The visit is
  // active, so the code is 1002 and not the 1003 of an inactive module, and the image pointer
  // stays null.
  EXPECT_EQ(1002, visit.plugin->createCompositeImage(true, &image, &profile, size, nullptr));
  EXPECT_EQ(nullptr, image);
}

TEST(ResizeVisit, PaneStatesComeBackAtTheNextVisit) {
  Visit visit;
  ASSERT_EQ(0, visit.enter());
  visit.plugin->setPaneExpanded(0, false);
  visit.plugin->setPaneExpanded(6, true);
  ASSERT_EQ(0, visit.leave(kHBXExitModeCancel));
  // Both panes are flipped after leaving, so the live values are the opposite of what was saved.
  // Only states kept at the leave and loaded again on entering can pass the checks below.
  visit.plugin->setPaneExpanded(0, true);
  visit.plugin->setPaneExpanded(6, false);
  ASSERT_EQ(0, visit.enter());
  EXPECT_FALSE(visit.plugin->paneExpanded(0));
  EXPECT_TRUE(visit.plugin->paneExpanded(6));
}

}  // namespace

namespace {

// A draw message with a fixed rectangle and display mode; only its type differs from test to test.
class Message : public HBXDrawMsg {
 public:
  explicit Message(int32_t type) : mType(type) {}
  int32_t msgType() const override { return mType; }
  ZRRect invalidRect() const override { return ZRRect{0, 0, 64, 48}; }
  int32_t displayModeFacet() const override { return 1; }
  int32_t mipLevel() const override { return 0; }

 private:
  int32_t mType;
};

TEST(ResizeVisit, DrawMessagesOfAnUnknownTypeAreLoggedAndIgnored) {
  Visit visit;
  ASSERT_EQ(0, visit.enter());
  // The capture starts after entering, so it covers just the two messages. Type 1 is known and
  // must leave no such line, while 7 is logged once with its number.
  krtest::LogCapture log;
  visit.plugin->drawMsg(Message(1));
  visit.plugin->drawMsg(Message(7));
  EXPECT_EQ(1, log.count("msgType: UNKNOWN! (=7)"));
  EXPECT_EQ(0, log.count("(=1)"));
}

TEST(ResizeVisit, TheInputPathIsThePhotosPathOrItsName) {
  Visit visit;
  QString path;
  visit.doc.setDocPath(QStringLiteral("/photos/a.psd"));
  EXPECT_TRUE(visit.plugin->inputFilePath(path));
  EXPECT_EQ(QStringLiteral("/photos/a.psd"), path);
  visit.doc.setDocPath(QString());
  EXPECT_TRUE(visit.plugin->inputFilePath(path));
  EXPECT_EQ(QStringLiteral("Photo.psd"), path);
  visit.doc.setDisplayName(QString());
  EXPECT_FALSE(visit.plugin->inputFilePath(path));
  // The variable still holds the name from the call before, so an empty string shows that a
  // failing call clears it.
  EXPECT_TRUE(path.isEmpty());
}

}  // namespace
