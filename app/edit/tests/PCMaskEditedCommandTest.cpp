// The editing module's brush-mask undo on an effects layer: the layer's user-edited mark
// follows undo and redo, the layer is drawn again the way its previewer needs, and a
// command that names no layer, or whose document is gone, touches nothing.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"
#include "EditingModuleFixture.h"

#include "PCController.h"
#include "PCEmitter.h"
#include "PCMaskEditedUndoRedoCommand.h"
#include "PCPlugin.h"

#include <TestKit/FakeDoc.h>

#include <HBX/EEEffectsLayer.h>
#include <HBX/EEModel.h>
#include <HBX/HBXDocLink.h>
#include <HBX/HBXEffectsEngine.h>

#include <ZRCore/CBaseProductConstants.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <ZRCore/ZRImage.h>

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Gives x, y, width and height separated by spaces, so that a log entry can be compared as plain
// text, such as "0 0 64 48".
QString rectText(ZRRect r) { return QStringLiteral("%1 %2 %3 %4").arg(r.x).arg(r.y).arg(r.width).arg(r.height); }

// One log of what the document, the layer and the controller were asked, in order.
struct Log {
  QStringList entries;
};

// A document that writes down what it is asked. The pixel and drawing calls are passed on to
// FakeDoc so that its state stays right, while refresh is recorded and goes no further.
class RecordingDoc : public FakeDoc {
 public:
  explicit RecordingDoc(Log& log) : FakeDoc(ZRRect{0, 0, 64, 48}, 8, 4), mLog(log) {}
  int32_t layerImagePixelsChanged(int32_t layerID, ZRRect rect, HBXPixelsChangedOptions options) override {
    mLog.entries << QStringLiteral("image %1 %2 options %3").arg(layerID).arg(rectText(rect)).arg(options);
    return FakeDoc::layerImagePixelsChanged(layerID, rect, options);
  }
  int32_t layerMaskPixelsChanged(int32_t layerID, int32_t maskID, ZRRect rect,
                                 HBXPixelsChangedOptions options) override {
    // The rectangle is left out of mask entries, so the expected texts name just the layer, the
    // mask and the options.
    mLog.entries << QStringLiteral("mask %1 %2 options %3").arg(layerID).arg(maskID).arg(options);
    return FakeDoc::layerMaskPixelsChanged(layerID, maskID, rect, options);
  }
  void setDrawingEnabled(bool enabled) override {
    mLog.entries << (enabled ? QStringLiteral("drawing on") : QStringLiteral("drawing off"));
    FakeDoc::setDrawingEnabled(enabled);
  }
  void refresh(uint32_t flags) override { mLog.entries << QStringLiteral("refresh %1").arg(flags); }

 private:
  Log& mLog;
};

class RecordingLayer : public EEEffectsLayer {
 public:
  explicit RecordingLayer(Log& log) : mLog(log) {}
  // The base update is not called, so a redraw leaves a log entry and does no layer work.
  void update() override { mLog.entries << QStringLiteral("layer update"); }
  // The fixed number shows up in the log when the layer is drawn again, as "mask <layer> 2 options
  // 1". The entry for an undo's pixel write carries the real mask id instead.
  int32_t maskIndex() const override { return 2; }

 private:
  Log& mLog;
};

// A personality controller that lends the test's document and emitter and records the
// blocking of its events.
class RecordingController : public PCController {
 public:
  RecordingController(HBXUndoStack& stack, HBXDoc* doc, PCEmitter* emitter, Log& log)
      : PCController(PCServices{apptest::context()}, stack), mTestDoc(doc), mTestEmitter(emitter), mLog(log) {}
  QString displayName() const override { return QStringLiteral("test"); }
  CFStringRef productKey() const override { return nullptr; }
  PCMenuController* createMenuController() override { return nullptr; }
  int32_t info(HBXPluginInfo&, HBXPluginPersonality&) override { return 0; }
  void reset() override {}
  HBXDoc* doc() const override { return mTestDoc; }
  PCEmitter* emitter() const override { return mTestEmitter; }
  // The call is passed on to the base after logging, because the tests also read eventsBlocked,
  // which has to reflect the real state.
  void blockEvents(bool block) override {
    mLog.entries << (block ? QStringLiteral("block") : QStringLiteral("unblock"));
    PCController::blockEvents(block);
  }

 private:
  HBXDoc* mTestDoc;
  PCEmitter* mTestEmitter;
  Log& mLog;
};

// The mask's one sample at the origin.
uint8_t maskSample(FakeDoc& doc, int32_t layer, int32_t maskID) {
  __ZRImage* mask = nullptr;
  EXPECT_EQ(0, doc.maskPixels(layer, maskID, 0, kHBXPixelOptionRead, mask));
  uint8_t value = 0;
  if (mask) {
    EXPECT_EQ(0, ZRImageRead2(mask, ZRRect{0, 0, 1, 1}, 0, 0, &value, 1, 0));
  }
  return value;
}

__ZRImage* greyMask(ZRRect bounds, uint8_t level) {
  __ZRImage* image = nullptr;
  // The caller owns the image that is returned and has to release it, as SetUp and makeCommand do
  // once it is handed over.
  EXPECT_EQ(0, ZRImageCreateWithParams2(bounds, 8, 1, kZRColorSpaceGray, 0, kZRImageDataSourceTiled, &image));
  // The fill takes levels from 0 to 1, so 200 becomes about 0.784 and reads back as 200 from the
  // 8-bit mask.
  const float value[1] = {level / 255.0f};
  EXPECT_EQ(0, ZRImageFillColor(image, value, 0, 0));
  return image;
}

// Builds one document layer with a brush mask and an engine whose model has an effects layer of
// the same id. The shared id is how a command aimed at the document layer finds the effects layer
// to mark.
class pctools_MaskEditedCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    __ZRImage* pixels = nullptr;
    ASSERT_EQ(0, ZRImageCreateWithParams2(ZRRect{0, 0, 64, 48}, 8, 4, kZRColorSpaceRGB, 1, kZRImageDataSourceTiled,
                                          &pixels));
    QString name = QStringLiteral("Effect");
    // The document hands the new layer's id back in mDocLayer. The mask and the effects layer
    // below need it, so this step has to come first.
    ASSERT_EQ(0, mDoc.makeNewLayer(name, 0, 0, pixels, nullptr, mDocLayer));
    ZRImageRelease(pixels);
    // The stroke already painted the mask: it holds the after pixels.
    __ZRImage* painted = greyMask(ZRRect{0, 0, 64, 48}, 200);
    ASSERT_EQ(0, mDoc.makeMask(mDocLayer, kHBXMaskTypeBrush, painted, mMaskID, false));
    ZRImageRelease(painted);
    mLink = HBXDocLink::make(&mDoc);

    auto* model = new EEModel(&mEngine);
    mLayer = new RecordingLayer(mLog);
    mLayer->setLayerID(mDocLayer);
    auto* above = new EEEffectsLayer();
    // The offset only has to give an id other than that of the layer under test.
    above->setLayerID(mDocLayer + 100);
    // Index 0 is the lower place and index 1 lies above it. The redraw test relies on this when it
    // expects the second layer, and not the first, to become dirty.
    ASSERT_EQ(0, model->insertAt(mLayer, 0));
    ASSERT_EQ(0, model->insertAt(above, 1));
    mAbove = above;
    // Both creating references are dropped after the insertion, so the two member pointers are
    // good for as long as the model lives.
    mLayer->Release();
    above->Release();
    mEngine.setModel(model);
    model->Release();

    mController = new RecordingController(mUndo, &mDoc, mEmitter, mLog);
    // Signals go into the same log as the document and layer calls, which lets a test check that
    // the signal comes after the redraw.
    QObject::connect(mEmitter, &PCEmitter::effectChanged, [this](EEEffectsLayer* layer) {
      mLog.entries << QStringLiteral("effect changed %1").arg(layer->layerID());
    });
    mFactory = new PCMaskEditedCommandFactory(mController);
    mFactory->setEffectsEngine(&mEngine);
  }
  // The factory was made with the controller and the controller with the emitter, so they are
  // released in that order. The document, the engine and the log are members and outlive all
  // three.
  void TearDown() override {
    mFactory->Release();
    mController->Release();
    mEmitter->Release();
  }

  // A command for the layer with the id, from a stroke from 100 to 200.
  std::unique_ptr<PCMaskEditedUndoRedoCommand> makeCommand(int32_t layerID) {
    // The target is set anew for each command, since a test may swap the link or ask for a
    // different layer.
    mFactory->setTarget(mLink, layerID, mMaskID);
    __ZRImage* before = greyMask(ZRRect{0, 0, 64, 48}, 100);
    __ZRImage* after = greyMask(ZRRect{0, 0, 64, 48}, 200);
    mFactory->setBeforeMask(before);
    mFactory->setAfterMask(after);
    // The test's references end here. What the command needs from the masks is held by the factory
    // until it makes the command.
    ZRImageRelease(before);
    ZRImageRelease(after);
    QUndoCommand* made = mFactory->createUndoRedoCommand();
    auto* command = dynamic_cast<PCMaskEditedUndoRedoCommand*>(made);
    EXPECT_NE(nullptr, command);
    // When the cast fails the returned pointer is null and would own nothing, so the command is
    // deleted here after the failed expectation.
    if (!command) delete made;
    return std::unique_ptr<PCMaskEditedUndoRedoCommand>(command);
  }

  Log mLog;
  // Declared after the log because it keeps a reference to it: members are built in this order and
  // destroyed in reverse.
  RecordingDoc mDoc{mLog};
  int32_t mDocLayer = -1;
  int32_t mMaskID = -1;
  std::shared_ptr<HBXDocLink> mLink;
  HBXEffectsEngine mEngine;
  RecordingLayer* mLayer = nullptr;  // lent by the model
  EEEffectsLayer* mAbove = nullptr;  // lent by the model
  HBXUndoStack mUndo;
  PCEmitter* mEmitter = new PCEmitter();
  RecordingController* mController = nullptr;
  PCMaskEditedCommandFactory* mFactory = nullptr;
};

TEST_F(pctools_MaskEditedCommand, RedoMarksTheLayerEditedAndUndoPutsBackTheMarkAndThePixels) {
  std::unique_ptr<PCMaskEditedUndoRedoCommand> command = makeCommand(mDocLayer);
  ASSERT_NE(nullptr, command);
  EXPECT_FALSE(command->isApplied()) << "the push's redo marks the layer";
  struct Step {
    bool redo;
    bool markBefore;  // the layer's mark when the step runs
    bool markAfter;
    bool remembered;
    uint8_t mask;
  };
  // The push's redo leaves the painted pixels; undo and redo write them; a layer marked
  // before the command keeps that mark through undo.
  const Step steps[] = {{true, false, true, false, 200},
                        {false, true, false, false, 100},
                        {true, true, true, true, 200},
                        {false, true, true, true, 100}};
  // The mask starts at 200 from SetUp, and the first redo leaves it there. The undo writes 100,
  // the next redo writes 200 and the last undo 100. The mark behaves alike: the second redo finds
  // it set, so the final undo keeps it set.
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << (s.redo ? "redo" : "undo") << " from " << s.markBefore);
    // Set by hand so that the redo in the third step meets a layer already marked, which the undo
    // before it would have left unmarked.
    mLayer->setUserEditedBrushMask(s.markBefore);
    s.redo ? command->redo() : command->undo();
    EXPECT_EQ(0, command->lastResult());
    EXPECT_EQ(s.markAfter, mLayer->userEditedBrushMask());
    EXPECT_EQ(s.remembered, command->userEditedBrushMask());
    EXPECT_EQ(s.mask, maskSample(mDoc, mDocLayer, mMaskID));
  }
  // The factory let the masks go with the command it made.
  EXPECT_EQ(nullptr, mFactory->createUndoRedoCommand());
}

TEST_F(pctools_MaskEditedCommand, TheLayerIsDrawnAgainTheWayItsPreviewerNeeds) {
  const QString effect = QStringLiteral("effect changed %1").arg(mDocLayer);
  struct Case {
    // When this is true, events are blocked and unblocked again and no document call is made for
    // the layer. When it is false, the layer is updated and its image and mask are reported
    // between switching drawing off and on, followed by a refresh. Both ways end with the signal.
    bool previewerIgnoresMask;
    QStringList expected;
  };
  const Case cases[] = {
      {true, {QStringLiteral("block"), QStringLiteral("unblock"), effect}},
      {false,
       {QStringLiteral("drawing off"), QStringLiteral("layer update"),
        QStringLiteral("image %1 0 0 64 48 options 0").arg(mDocLayer),
        QStringLiteral("mask %1 2 options 1").arg(mDocLayer), QStringLiteral("drawing on"),
        QStringLiteral("refresh 10"), effect}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.previewerIgnoresMask);
    mLayer->setPreviewerIgnoresLayerMask(c.previewerIgnoresMask);
    std::unique_ptr<PCMaskEditedUndoRedoCommand> command = makeCommand(mDocLayer);
    ASSERT_NE(nullptr, command);
    // The redo runs first on a fresh command, so it stands for the push and writes no pixels. That
    // is why only the undo has the extra mask entry.
    for (bool redo : {true, false}) {
      SCOPED_TRACE(redo ? "redo" : "undo");
      // Cleared after the command was made, so that the log holds this one step and can be
      // compared as a whole.
      mLog.entries.clear();
      mLayer->setDirty(false);
      mAbove->setDirty(false);
      redo ? command->redo() : command->undo();
      // An undo writes the pixels back first and tells the document of its mask, whose
      // reduced levels are rebuilt with it (option 1).
      QStringList expected = c.expected;
      // It goes to the front because the pixels are restored before any drawing starts, even in
      // the case where the previewer ignores the mask.
      if (!redo) expected.prepend(QStringLiteral("mask %1 %2 options 1").arg(mDocLayer).arg(mMaskID));
      EXPECT_EQ(expected, mLog.entries);
      EXPECT_TRUE(mAbove->isDirty());
      EXPECT_FALSE(mLayer->isDirty()) << "only the layers above";
      // Whichever way the layer was drawn, no block on the controller's events may be left
      // standing.
      EXPECT_FALSE(mController->eventsBlocked());
    }
  }
}

TEST_F(pctools_MaskEditedCommand, ACommandWithoutItsLayerOrDocumentTouchesNothing) {
  struct Case {
    const char* name;
    int32_t layerID;
    bool cutLink;    // the document went before the step
    bool withEngine;
  };
  const Case cases[] = {
      {"the invalid layer id", EEEffectsLayer::kInvalidLayer, false, true},
      {"a layer the engine does not hold", 9999, false, true},
      {"the document is gone", 0, true, true},
      {"no engine", 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mFactory->setEffectsEngine(c.withEngine ? &mEngine : nullptr);
    // A cut link stays with its command, so each case gets a link of its own and the one after the
    // missing document starts connected again.
    mLink = HBXDocLink::make(&mDoc);
    std::unique_ptr<PCMaskEditedUndoRedoCommand> command =
        makeCommand(c.layerID == 0 ? mDocLayer : c.layerID);
    ASSERT_NE(nullptr, command);
    if (c.cutLink) {
      command->redo();  // the stroke, while the document is there
      mLink->cut();
    }
    // The case that cuts its link has just marked the layer through its redo, so the mark, the
    // dirty flag and the log are all reset before the steps that must change nothing.
    mLayer->setUserEditedBrushMask(false);
    mAbove->setDirty(false);
    mLog.entries.clear();
    // The sequence ends on an undo. A command that writes pixels therefore leaves 100, as in the
    // case without an engine, and one that does nothing leaves the 200 painted in SetUp.
    command->undo();
    command->redo();
    command->undo();
    EXPECT_FALSE(mLayer->userEditedBrushMask());
    QStringList layerSteps;
    // The command's own report of written mask pixels is allowed and filtered out. Anything else
    // in the log would be a drawing step or a signal.
    for (const QString& entry : mLog.entries)
      if (!entry.startsWith(QStringLiteral("mask %1 %2 options 1").arg(mDocLayer).arg(mMaskID))) layerSteps << entry;
    EXPECT_EQ(QStringList{}, layerSteps) << "no layer drawn, no effect changed";
    // Without an engine the framework's command still writes the pixels.
    EXPECT_EQ(c.withEngine ? 200 : 100, maskSample(mDoc, mDocLayer, mMaskID));
    EXPECT_FALSE(mAbove->isDirty());
  }
}

// The module's factory belongs to the personality in front: its commands mark that
// personality's layers and tell its emitter.
class pctools_MaskEditedFactory : public edittest::EditingModuleFixture {};

TEST_F(pctools_MaskEditedFactory, TheModulesFactoryFollowsTheCurrentPersonality) {
  EXPECT_EQ(nullptr, mModule->maskEditedCommandFactory()) << "no personality yet";
  HBXRunInfo& run = newRun();
  ASSERT_EQ(0, activate(run, ZRQtStringUtils::createQStringFromCFStringRef(kZRHBXPluginIDDevelop)));
  PCMaskEditedCommandFactory* develop = mModule->maskEditedCommandFactory();
  ASSERT_NE(nullptr, develop);
  EXPECT_EQ(mModule->currentController(), develop->controller());
  // Asking again under the same personality gives the same factory back, so a caller may ask each
  // time.
  EXPECT_EQ(develop, mModule->maskEditedCommandFactory());

  // The same run is used with another personality id. Afterwards the factory has to name the new
  // controller, or its commands would mark the layers of the personality that was left.
  run.personalityID = ZRQtStringUtils::createQStringFromCFStringRef(kZRHBXPluginIDKestinEffects);
  ASSERT_EQ(0, mModule->switchPersonality(run));
  PCMaskEditedCommandFactory* effects = mModule->maskEditedCommandFactory();
  ASSERT_NE(nullptr, effects);
  // The check goes through the controller, since that is what decides which emitter and layers the
  // commands reach.
  EXPECT_EQ(mModule->currentController(), effects->controller());
}

}  // namespace
