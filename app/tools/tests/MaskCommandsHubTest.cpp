// The masking tools' undo steps that carry no mask step of their own ask the hub they were
// handed for the document's redraw, and no service of the process: a view that listens on
// the hub of the document's window would otherwise not be redrawn after an undo.
#include "AppTestSupport.h"
#include "DocTestSupport.h"
#include "FakeAppServices.h"
#include "KLDoc.h"
#include "KLEmitter.h"
#include "KLPolygonalMaskCommands.h"
#include "QuickMaskCommand.h"
#include "RefineBrushCommand.h"

#include <HBX/HBXDocLink.h>
#include <ZRCore/ZRImage.h>
#include <ZRImaging/ZRPreviewMask.h>
#include <ZRImaging/ZRPreviewModel.h>
#include <ZRQtBase/ZRServiceDoor.h>

#include <QObject>
#include <QUndoCommand>

#include <opencv2/core.hpp>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

struct Target {
  std::shared_ptr<HBXDocLink> link;
  int32_t layer = -1;
  int32_t mask = -1;
};

TEST(mask_commands_hub, StepsWithoutAMaskStepOfTheirOwnRedrawThroughTheHandedHub) {
  apptest::App();
  struct Case {
    const char* name;
    // A step over the target's brush mask that writes `after` on redo; the hub is its own.
    std::function<QUndoCommand*(KLEmitter& hub, const Target& target, __ZRImage* after)> make;
  };
  const Case cases[] = {
      {"line mask",
       [](KLEmitter& hub, const Target& target, __ZRImage* after) -> QUndoCommand* {
         auto* command = new PolygonalMaskCommand(hub, nullptr, nullptr, after, {{0, 0}, {8, 0}, {8, 8}}, true, false,
                                                  nullptr, true);
         command->setTarget(target.link, target.layer, target.mask);
         return command;
       }},
      {"quick mask",
       [](KLEmitter& hub, const Target& target, __ZRImage* after) -> QUndoCommand* {
         return new QuickMaskCommand(hub, target.link, target.layer, nullptr, nullptr, after, cv::Mat(), cv::Mat(),
                                     nullptr, false, false);
       }},
      {"refine brush",
       [](KLEmitter& hub, const Target& target, __ZRImage* after) -> QUndoCommand* {
         return new RefineBrushCommand(hub, target.link, target.layer, nullptr, nullptr, nullptr, nullptr, after, nullptr);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The document on stand-ins of its own, the step handed the hub of other stand-ins: the
    // redraws counted are the step's, not the document's.
    apptest::FakeAppServices documentServices;
    apptest::FakeAppServices handed;
    __ZRDoc* native = doctest::makeLayeredDoc(16, 16, 8, {{"Layer", {1, 0, 0, 1}, 255}});
    __ZRPreviewModel* model = ZRPreviewModelCreate();
    auto* doc = new KLDoc(documentServices.context());
    doc->bindPreviewModel(model);
    ASSERT_EQ(0, doc->loadNativeDoc(native, kKLDocLoadFile, -1, kHBXPreviewerOld, false));
    ZRDocRelease(native);
    Target target{HBXDocLink::make(doc), doc->layerIDAtIndex(0), -1};
    ASSERT_EQ(0, doc->makeMask(target.layer, 0, nullptr, target.mask, false));
    __ZRImage* after = nullptr;
    ASSERT_EQ(0, ZRImageCreateWithParams2({0, 0, 16, 16}, 8, 1, ZRColorSpaceType(0), 0, ZRImageDataSourceType(0), &after));
    ASSERT_EQ(0, ZRPreviewMaskFillMaskImage(after, false, 0.5f));

    int redraws = 0, documentRedraws = 0;
    QObject receiver;
    QObject::connect(&handed.emitter(), &KLEmitter::refresh, &receiver, [&] { ++redraws; });
    QObject::connect(&documentServices.emitter(), &KLEmitter::refresh, &receiver, [&] { ++documentRedraws; });
    std::unique_ptr<QUndoCommand> command(c.make(handed.emitter(), target, after));
    ZRImageRelease(after);
    {
      ZRServiceDoor::Watch watch;
      command->redo();  // as the push runs it: some steps find the stroke drawn already
      const int pushed = redraws;
      command->undo();
      EXPECT_EQ(pushed + 1, redraws) << "the undo's redraw";
      command->redo();
      EXPECT_EQ(pushed + 2, redraws) << "the redo's redraw";
      EXPECT_EQ(QStringList(), watch.reached()) << "services of the process reached by the step";
    }
    EXPECT_EQ(0, documentRedraws) << "a redraw asked of a hub the step was not handed";
    command.reset();
    doc->Release();
    ZRPreviewModelRelease(model);
  }
}

}  // namespace
