// The editing module's mask-bug undo: the effects layer's bug mask and user-edited flag
// follow undo and redo, the emitter hears of each, and a layer the engine does not hold
// is left alone.
#include "EditingModuleFixture.h"

#include "PCController.h"
#include "PCEmitter.h"
#include "PCMaskBugUndoRedoCommand.h"

#include <HBX/EEEffectsLayer.h>
#include <HBX/EEModel.h>
#include <HBX/HBXEffectsEngine.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRImaging/ZRImagingBugModelSelector.h>
#include <ZRImaging/ZRPreviewBugModel.h>
#include <ZRQtBase/ZRQtStringUtils.h>


#include <gtest/gtest.h>

#include <memory>

namespace {

// The dictionary form of a list of `count` new bugs.
CFDictionaryRef bugList(int count) {
  // The bugs and the selector are released here once they have served, so the caller is left with
  // one reference, to the dictionary, and must end it with CFRelease as TearDown does.
  __ZRImagingBugModelSelector* selector = ZRImagingBugModelSelectorCreate();
  for (int i = 0; i < count; ++i) {
    __ZRPreviewBugModel* bug = ZRPreviewBugModelCreate();
    EXPECT_EQ(0, ZRImagingBugModelSelectorInsertBugModel(selector, bug, i));
    ZRPreviewBugModelRelease(bug);
  }
  CFDictionaryRef dictionary = ZRImagingBugModelSelectorCreateDictionary(selector);
  ZRImagingBugModelSelectorRelease(selector);
  return dictionary;
}

// Puts one effects layer with id 7 into an engine, activates the effects personality and prepares
// a factory. Each test picks the layer id itself before it asks for a command.
class pctools_MaskBugCommand : public edittest::EditingModuleFixture {
 protected:
  void SetUp() override {
    EditingModuleFixture::SetUp();
    auto* model = new EEModel(&mEngine);
    mLayer = new EEEffectsLayer();
    mLayer->setLayerID(7);
    ASSERT_EQ(0, model->insertAt(mLayer, 0));
    // The creating reference is dropped after the insertion. From here mLayer stays valid only as
    // long as the model holds the layer.
    mLayer->Release();
    mEngine.setModel(model);
    model->Release();
    mRun = &newRun();
    ASSERT_EQ(0, activate(*mRun, ZRQtStringUtils::createQStringFromCFStringRef(kZRHBXPluginIDKestinEffects)));
    mFactory = new PCMaskBugCommandFactory(mModule->currentController());
    mFactory->setEffectsEngine(&mEngine);
    // One bug before and three after, so the size of the layer's list tells which side was applied
    // last: 1 after an undo, 3 after a redo.
    mBefore = bugList(1);
    mAfter = bugList(3);
    mFactory->setBeforeBugModel(mBefore);
    mFactory->setAfterBugModel(mAfter);
    mFactory->setMaskID(1);
  }
  // The factory goes before the two dictionaries it was given, and the base fixture is taken down
  // last because the factory was made for its module's controller.
  void TearDown() override {
    mFactory->Release();
    CFRelease(mBefore);
    CFRelease(mAfter);
    EditingModuleFixture::TearDown();
  }
  int bugs() const { return ZRImagingBugModelSelectorSize(mLayer->bugMaskSelector()); }

  HBXEffectsEngine mEngine;
  EEEffectsLayer* mLayer = nullptr;  // lent by the model
  PCMaskBugCommandFactory* mFactory = nullptr;
  CFDictionaryRef mBefore = nullptr;
  CFDictionaryRef mAfter = nullptr;
  HBXRunInfo* mRun = nullptr;
};

TEST_F(pctools_MaskBugCommand, RedoMarksTheLayerEditedAndUndoGivesItsFlagAndListBack) {
  mFactory->setLayerID(7);
  QList<EEEffectsLayer*> changed;
  QObject::connect(mModule->currentController()->emitter(), &PCEmitter::effectChanged,
                   [&changed](EEEffectsLayer* layer) { changed << layer; });
  // The unique pointer owns the command. The cast pointer beside it only gives access to the
  // remembered flag, which QUndoCommand does not have.
  std::unique_ptr<QUndoCommand> made(mFactory->createUndoRedoCommand());
  auto* command = dynamic_cast<PCMaskBugUndoRedoCommand*>(made.get());
  ASSERT_NE(nullptr, command);

  struct Step {
    bool redo;
    bool flagBefore;  // the layer's flag when the step runs
    int bugs;
    bool flagAfter;
    bool remembered;
  };
  // The push's redo, then undo and redo again; a layer edited before the command keeps
  // that mark through undo.
  const Step steps[] = {{true, false, 3, true, false},
                        {false, true, 1, false, false},
                        {true, true, 3, true, true},
                        {false, true, 1, true, true}};
  int expectedSignals = 0;
  // A redo remembers the flag it finds and then sets it, and an undo puts the remembered value
  // back. The first redo finds false, so the undo returns to false. The second redo finds true, so
  // the last undo leaves true although the list shrinks to 1 again.
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << (s.redo ? "redo" : "undo") << " from " << s.flagBefore);
    // The flag is set by hand before each step, which lets the second redo start from a layer that
    // already counts as edited.
    mLayer->setUserEditedBugMask(s.flagBefore);
    mLayer->setDirty(false);
    s.redo ? command->redo() : command->undo();
    EXPECT_EQ(s.bugs, bugs());
    EXPECT_EQ(s.flagAfter, mLayer->userEditedBugMask());
    EXPECT_EQ(s.remembered, command->userEditedBugMask());
    // One step gives exactly one signal, so the running count rises by one for an undo as well as
    // for a redo.
    EXPECT_EQ(++expectedSignals, changed.count());
    EXPECT_EQ(mLayer, changed.last());
  }
}

TEST_F(pctools_MaskBugCommand, ALayerTheEngineDoesNotHoldIsLeftAlone) {
  // The engine's model holds only layer 7, so 8 is a well-formed id with no layer behind it,
  // beside the explicit invalid id.
  for (int id : {EEEffectsLayer::kInvalidLayer, 8}) {
    SCOPED_TRACE(id);
    mFactory->setLayerID(id);
    int changed = 0;
    QMetaObject::Connection c = QObject::connect(mModule->currentController()->emitter(), &PCEmitter::effectChanged,
                                                 [&changed](EEEffectsLayer*) { ++changed; });
    std::unique_ptr<QUndoCommand> command(mFactory->createUndoRedoCommand());
    const int before = bugs();
    mLayer->setUserEditedBugMask(false);
    command->redo();
    command->undo();
    command->redo();
    EXPECT_EQ(before, bugs());
    EXPECT_FALSE(mLayer->userEditedBugMask());
    EXPECT_EQ(0, changed);
    // The lambda refers to a counter that lives for one pass of the loop, so the connection has to
    // end before that counter does.
    QObject::disconnect(c);
  }
  // Without an engine the framework's command does the work alone.
  mFactory->setEffectsEngine(nullptr);
  // This is the id of the layer that does exist, so the flag staying false comes from the lack of
  // an engine and not from an unknown layer.
  mFactory->setLayerID(7);
  std::unique_ptr<QUndoCommand> command(mFactory->createUndoRedoCommand());
  command->redo();
  EXPECT_FALSE(mLayer->userEditedBugMask());
}

}  // namespace
