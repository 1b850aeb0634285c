// A layered document takes every service from the context it was made with: built on a
// context of stand-ins, its layer edits announce themselves on the stand-ins' message hub
// and no service of the process is reached behind the context.
#include "AppTestSupport.h"
#include "DocTestSupport.h"
#include "AddLayersCommand.h"
#include "DuplicateLayerCommand.h"
#include "FakeAppServices.h"
#include "KLDoc.h"
#include "KLDocEditOptions.h"
#include "KLDocMgr.h"
#include "KLEmitter.h"
#include "KLOpenInfo.h"
#include "KLSettings.h"

#include <ZRImaging/ZRPreviewModel.h>
#include <ZRQtBase/ZRServiceDoor.h>

#include <QColor>
#include <QList>
#include <QObject>
#include <QUndoCommand>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(doc_handed_services, LayerEditsAnnounceOnTheHandedHubAndReachNoServiceOfTheProcess) {
  apptest::App();
  apptest::FakeAppServices fakes;
  std::vector<int32_t> commands;
  int targetChanges = 0;
  QObject receiver;
  QObject::connect(&fakes.emitter(), &KLEmitter::docModelMsg, &receiver,
                   [&](const KLDocModelMsg& message) { commands.push_back(message.mCommand); });
  QObject::connect(&fakes.emitter(), &KLEmitter::targetLayerChanged, &receiver, [&](void*) { ++targetChanges; });

  __ZRDoc* native = doctest::makeLayeredDoc(16, 16, 8, {{"L0", {1, 0, 0, 1}}, {"L1", {0, 1, 0, 1}}, {"L2", {0, 0, 1, 1}}});
  __ZRPreviewModel* model = ZRPreviewModelCreate();
  ZRServiceDoor::Watch watch;
  auto* doc = new KLDoc(fakes.context());
  doc->bindPreviewModel(model);
  ASSERT_EQ(0, doc->loadNativeDoc(native, kKLDocLoadFile, -1, kHBXPreviewerOld, false));
  ZRDocRelease(native);
  commands.clear();

  // Each kind of edit that announces itself: a move, a new target, a removal, a new layer.
  doc->DoMoveLayer(0, 2, true);
  doc->SetTargetLayer(1);
  ASSERT_EQ(0, doc->DoDeleteLayer(doc->GetLayer(0), 0, true));
  EXPECT_EQ((std::vector<int32_t>{kKLDocModelMsgRowWillMove, kKLDocModelMsgRowMoved, kKLDocModelMsgRowsWillBeRemoved,
                                  kKLDocModelMsgRowsRemoved}),
            commands);
  EXPECT_EQ(1, targetChanges);
  doc->Release();
  ZRPreviewModelRelease(model);

  EXPECT_EQ(QStringList(), watch.reached()) << "services reached behind the document's context";
}

// The layer commands announce the layers they bring back on the hub of their document's
// context, not the process's: a layers list that listens there would otherwise miss them.
TEST(doc_handed_services, LayerCommandsAnnounceTheLayersTheyBringBackOnTheHandedHub) {
  apptest::App();
  struct Case {
    const char* name;
    // Makes the command on a document of three layers, first adding any layers it records.
    std::function<QUndoCommand*(KLDoc*)> make;
  };
  const Case cases[] = {
      {"add layers",
       [](KLDoc* doc) -> QUndoCommand* {
         __ZRDoc* photo = doctest::makeLayeredDoc(16, 16, 8, {{"added", {0, 1, 1, 1}}});
         EXPECT_EQ(0, doc->loadNativeDoc(photo, kKLDocLoadAddLayers, 0, kHBXPreviewerOld, false));
         ZRDocRelease(photo);
         return new AddLayersCommand(doc, 0, 1);
       }},
      {"duplicate layers", [](KLDoc* doc) -> QUndoCommand* { return new DuplicateLayerCommand(doc, {0, 1}, 2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    apptest::FakeAppServices fakes;
    int inserted = 0;
    QObject receiver;
    QObject::connect(&fakes.emitter(), &KLEmitter::docModelMsg, &receiver, [&](const KLDocModelMsg& message) {
      if (message.mCommand == kKLDocModelMsgRowsInserted || message.mCommand == kKLDocModelMsgRowsAddedOneByOne)
        ++inserted;
    });
    __ZRDoc* native =
        doctest::makeLayeredDoc(16, 16, 8, {{"L0", {1, 0, 0, 1}}, {"L1", {0, 1, 0, 1}}, {"L2", {0, 0, 1, 1}}});
    __ZRPreviewModel* model = ZRPreviewModelCreate();
    ZRServiceDoor::Watch watch;
    auto* doc = new KLDoc(fakes.context());
    doc->bindPreviewModel(model);
    ASSERT_EQ(0, doc->loadNativeDoc(native, kKLDocLoadFile, -1, kHBXPreviewerOld, false));
    ZRDocRelease(native);
    const int layers = doc->layerCount();

    doc->undoStack()->push(c.make(doc));
    inserted = 0;
    doc->undoStack()->undo();
    doc->undoStack()->redo();
    EXPECT_NE(layers, doc->layerCount()) << "the redo brings the command's layers back";
    EXPECT_LT(0, inserted) << "the layers brought back were announced on the handed hub";
    doc->Release();
    ZRPreviewModelRelease(model);
    EXPECT_EQ(QStringList(), watch.reached()) << "services reached behind the document's context";
  }
}

// The document manager keeps the services of the context it was made with: the documents it
// takes in and lets go are announced on that context's hub, it asks for edit options with
// the dialogs its maker handed it until another is set (and again once that is unset), and
// it reaches no service of the process behind the context.
TEST(doc_handed_services, TheManagerAnnouncesOnTheHandedHubAndAsksWithItsMakersDialogs) {
  apptest::App();
  apptest::FakeAppServices fakes;
  fakes.settings().setShowDocEditOptions(true);
  QStringList heard;
  QObject receiver;
  QObject::connect(&fakes.emitter(), &KLEmitter::docAdded, &receiver, [&](int) { heard << "added"; });
  QObject::connect(&fakes.emitter(), &KLEmitter::docWillBeRemoved, &receiver, [&](int) { heard << "removed"; });
  QObject::connect(&fakes.emitter(), &KLEmitter::targetDocumentChanged, &receiver,
                   [&](void* doc) { heard << (doc != nullptr ? "target" : "no target"); });
  std::vector<int> asked;
  ZRServiceDoor::Watch watch;
  KLDocMgr docs(fakes.context(), [&](KLOpenInfo&, KLDocEditOptions&, int which) {
    asked.push_back(which);
    return false;
  });

  auto* doc = new KLDoc(fakes.context());
  ASSERT_EQ(0, docs.insertDoc(doc, -1));
  docs.setCurrent(doc, true);
  docs.removeDoc(doc, true);
  doc->Release();
  EXPECT_EQ((QStringList{"added", "target", "removed", "no target"}), heard);

  KLOpenInfo request;
  request.mPhotoPaths = QStringList{QStringLiteral("/photos/a.jpg")};
  request.mUseLastOptions = false;
  KLDocEditOptions options;
  EXPECT_FALSE(docs.acquireEditOptions(request, options)) << "the maker's dialog declined";
  docs.setEditOptionsDialog([&](KLOpenInfo&, KLDocEditOptions&, int which) {
    asked.push_back(10 + which);
    return true;
  });
  EXPECT_TRUE(docs.acquireEditOptions(request, options)) << "the set dialog accepted";
  docs.setEditOptionsDialog({});
  EXPECT_FALSE(docs.acquireEditOptions(request, options)) << "the maker's dialog again";
  EXPECT_EQ((std::vector<int>{0, 10, 0}), asked);

  EXPECT_EQ(QStringList(), watch.reached()) << "services reached behind the manager's context";
}

// A view that follows the preview background follows the hub it asked: the stored colour at
// once, each colour chosen later on that hub while the view lives, nothing after.
TEST(doc_handed_services, APreviewBackgroundIsFollowedOnTheHubAskedWhileItsViewLives) {
  apptest::App();
  apptest::FakeAppServices fakes;
  QList<QColor> applied;
  ZRServiceDoor::Watch watch;
  auto view = std::make_unique<QObject>();
  fakes.emitter().followPreviewBackground(QColor(Qt::darkGray), view.get(), [&](const QColor& c) { applied << c; });
  fakes.emitter().emitPreviewBackgroundColorChanged(QColor(Qt::white));
  view.reset();
  fakes.emitter().emitPreviewBackgroundColorChanged(QColor(Qt::black));
  EXPECT_EQ((QList<QColor>{QColor(Qt::darkGray), QColor(Qt::white)}), applied);
  EXPECT_EQ(QStringList(), watch.reached()) << "services reached behind the hub";
}

}  // namespace
