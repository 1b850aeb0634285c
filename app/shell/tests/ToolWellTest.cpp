// The tool well: which tool a button stands for, which tools may run on the targeted
// layers, groups of tools in the main window with their option bars, and the presses the
// well refuses (with its word why) or lets through after the smart layer is simplified.
#include "DocTestSupport.h"
#include "AppServicesForTests.h"

#include "KLDocMgr.h"
#include "KLEmitter.h"
#include "KLMainWindow.h"
#include "KLPlugin.h"
#include "KLPluginMgr.h"
#include "KLPluginSwitchInfo.h"
#include "KLSettings.h"
#include "KLShutdownCmd.h"
#include "KLToolViewCtrlr.h"

#include <HBX/HBXPluginInfo.h>
#include <HBX/HBXPluginInterface.h>
#include <HBX/HBXRunInfo.h>
#include <ZRAppKit/ZRAlertAnswerer.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRImaging/ZRPreviewModel.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelLines.h>
#include <ZRWidgets/MavrelToolButtonTypes.h>
#include <ZRWidgets/MavrelToolOptionsBar.h>
#include <ZRWidgets/MavrelVToolbar.h>

#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The module ids are CFString constants, while the switch request, the module's info and the
// comparisons here take QString.
QString q(CFStringRef s) { return ZRQtStringUtils::createQStringFromCFStringRef(s); }

// A module of the given id that does what it is asked.
class PlainModule : public HBXPluginInterface {
 public:
  // The environment is derived from the id, so modules with different ids get different
  // environments: an id "a" gives "a.env".
  explicit PlainModule(const QString& id) {
    mInfo.pluginID = id;
    mInfo.name = id;
    mInfo.environment = id + QStringLiteral(".env");
  }
  int32_t info(HBXPluginInfo& info) override {
    info = mInfo;
    return 0;
  }
  HBXPluginInfo mInfo;
};

// Answers each box with the button of the given text (-1, as Escape, when it has none) and
// keeps what was asked.
class Answers {
 public:
  // The handler captures this object's address and keeps writing to `asked` through it, so the
  // object must stay where it is and outlive each box it is to answer. `press` is captured by
  // value. The returned number is the position of the button in the request: with buttons
  // "Simplify", "Cancel", a press of "Cancel" gives 1.
  explicit Answers(const QString& press) {
    ZRAlertAnswerer::setAnswerer([this, press](const ZRAlertRequest& request) {
      asked.push_back(request);
      return static_cast<int>(request.buttons.indexOf(press));
    });
  }
  // Takes the handler away before `asked` is gone; a box raised later would otherwise write into a
  // dead object. It clears whatever handler is set, so keep one Answers alive at a time.
  ~Answers() { ZRAlertAnswerer::setAnswerer({}); }
  std::vector<ZRAlertRequest> asked;
};

// Holds what a well needs without a main window. A test calls enter() for the module, currentDoc()
// for the document and startWell() for the widgets, and leaves out what it does not use: the
// static rules need no started well, and the main window test brings its own.
class ToolWell : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    mParent = std::make_unique<QWidget>();
    mBar = std::make_unique<MavrelVToolbar>();
    mStack = std::make_unique<QStackedWidget>();
  }
  // Runs from the dependent to what it depends on: documents leave the manager and are released
  // before the preview model they were bound to, and the plugin manager goes while the modules it
  // was given still exist.
  void TearDown() override {
    KLDocMgr* docs = &apptest::services().docMgr();
    for (KLDoc* doc : mDocs) {
      // The document manager is a shared service that outlives the test, so a document may be
      // neither listed nor current there once it is released. Each is checked on its own, because
      // a document can be current without being in the list.
      if (docs->indexForDoc(doc) >= 0) docs->removeDoc(doc, false);
      if (docs->current() == doc) docs->setCurrent(nullptr, false);
      doc->Release();
    }
    if (mModel != nullptr) ZRPreviewModelRelease(mModel);
    mManager.reset();
    // Settings are a shared instance too; dropping it keeps one test's values out of the next.
    KLSettings::destroySharedInstance();
  }

  // A manager whose current module is the one of `id` (the well's rules ask it).
  void enter(const QString& id) {
    // May be called again within a test. The assignment destroys the previous manager first, and
    // the line below then deletes the modules it had been given; the other order would leave that
    // manager with dangling pointers. Run info written through the old manager has to be set again
    // after this call.
    mManager = std::make_unique<KLPluginMgr>(apptest::context());
    mModules.clear();
    for (const QString& module : {q(kZRHBXPluginIDBrowse), q(kZRHBXPluginIDProcess), q(kZRHBXPluginIDKestinLayers)}) {
      mModules.push_back(std::make_unique<PlainModule>(module));
      // The manager gets a bare pointer; ownership stays with mModules.
      ASSERT_EQ(0, mManager->addBuiltInPlugin(mModules.back().get()));
    }
    KLPluginSwitchInfo request(id);
    // The checks below read the current module straight after the call, so the switch has to be
    // complete when it returns.
    request.mode = kSwitchPluginModeNow;
    ASSERT_TRUE(mManager->switchToPluginID(request));
    ASSERT_NE(nullptr, mManager->currentPlugin());
    ASSERT_EQ(id, mManager->currentPlugin()->info().pluginID);
    // The well outlives the managers that enter() makes, so it must be pointed at the new one each
    // time.
    mWell.setPluginMgr(mManager.get());
  }
  // The current document: two layers, the first one the target, smart when asked.
  KLDoc* currentDoc(bool smartTarget) {
    // Made on first use and shared by the documents of one test; TearDown releases it after them.
    if (mModel == nullptr) mModel = ZRPreviewModelCreate();
    __ZRDoc* native = doctest::makeLayeredDoc(16, 16, 8, {{"Top", {1, 0, 0, 1}}, {"Bottom", {0, 0, 1, 1}}});
    auto* doc = new KLDoc(apptest::context());
    doc->bindPreviewModel(mModel);
    EXPECT_EQ(0, doc->loadNativeDoc(native, kKLDocLoadFile, -1, kHBXPreviewerOld, false));
    ZRDocRelease(native);
    mDocs.push_back(doc);
    doc->SetTargetLayer(0);
    if (smartTarget) {
      EXPECT_EQ(0, doc->SetLayerSmart(0, 1));
    }
    // Earlier documents of the same test stay in the list behind this one. Only the newest is
    // current, and TearDown removes them all.
    apptest::services().docMgr().insertDoc(doc, 0);
    apptest::services().docMgr().setCurrent(doc, false);
    return doc;
  }
  // The well on a bar and option stack of the test's own.
  void startWell() { ASSERT_EQ(0, mWell.initialize(mParent.get(), mBar.get(), mStack.get())); }

  std::unique_ptr<KLPluginMgr> mManager;
  // Owns the modules that mManager refers to, so it must not be cleared while that manager lives.
  std::vector<std::unique_ptr<PlainModule>> mModules;
  // Raw pointers from currentDoc(), each released once in TearDown.
  std::vector<KLDoc*> mDocs;
  __ZRPreviewModel* mModel = nullptr;
  // Made once the application is: widgets need it.
  std::unique_ptr<QWidget> mParent;
  std::unique_ptr<MavrelVToolbar> mBar;
  std::unique_ptr<QStackedWidget> mStack;
  // Declared last so that it is destroyed first, before the bar, stack and parent whose raw
  // pointers startWell() gives it. It is constructed before SetUp() runs, which is why the widgets
  // come later through initialize().
  KLToolViewCtrlr mWell{KLToolServices(apptest::context())};
};

// toolInfoForButton() is static and is called here without a started well, module or document: the
// button alone decides the entry.
TEST_F(ToolWell, ButtonsAreClassifiedByTheirClass) {
  struct Case {
    // A factory rather than a button, so that each row's widget is made in the loop and freed
    // there by its unique_ptr.
    std::function<MavrelToolButton*()> make;
    HBXPreviewerToolName id;
    const char* name;
    bool smart;
    bool several;
  };
  const Case cases[] = {
      {[] { return new MavrelMoveToolButton(); }, kHBXPreviewerToolTransform, "Transform Tool", false, false},
      {[] { return new MavrelCropToolButton(); }, kHBXPreviewerToolCrop, "Crop Tool", false, true},
      {[] { return new MavrelTrimToolButton(); }, kHBXPreviewerToolTrim, "Trim Tool", false, true},
      {[] { return new MavrelMaskingBrushToolButton(); }, kHBXPreviewerToolMaskBrush, "", true, false},
      {[] { return new MavrelCloneStampToolButton(); }, kHBXPreviewerToolCloneStamp, "Clone Stamp", false, false},
      {[] { return new MavrelRedEyeToolButton(); }, kHBXPreviewerToolRedEye, "Red Eye Tool", true, false},
      {[] { return new MavrelPanToolButton(); }, kHBXPreviewerToolPan, "", true, true},
      {[] { return new MavrelPolygonalMaskToolButton(); }, kHBXPreviewerToolPolygonalMask, "Line Mask Tool", true, false},
      // Buttons of no listed class: no tool the well knows, and no rule against them.
      {[] { return new MavrelCenteringToolButton(); }, kHBXPreviewerToolUnknown, "", true, false},
      {[] { return new MavrelToolButton(); }, kHBXPreviewerToolUnknown, "", true, false},
  };
  for (const Case& c : cases) {
    std::unique_ptr<MavrelToolButton> button(c.make());
    SCOPED_TRACE(button->metaObject()->className());
    // A fresh entry for each row, so a field the call left unset cannot pass on the value of the
    // row before.
    KLToolViewEntry entry;
    KLToolViewCtrlr::toolInfoForButton(button.get(), &entry);
    EXPECT_EQ(c.id, entry.toolID);
    EXPECT_EQ(QString::fromLatin1(c.name), entry.toolName);
    EXPECT_EQ(c.smart, entry.runsOnSmartLayers);
    EXPECT_EQ(c.several, entry.runsOnSeveralLayers);
  }
}

TEST_F(ToolWell, WhichToolsMayRunOnTheTargetedLayers) {
  // Entries are built by hand so that the run rules are tested apart from the classification of
  // buttons.
  auto entry = [](HBXPreviewerToolName id, bool smart, bool several) {
    KLToolViewEntry e;
    e.toolID = id;
    e.runsOnSmartLayers = smart;
    e.runsOnSeveralLayers = several;
    return e;
  };
  const KLToolViewEntry move = entry(kHBXPreviewerToolTransform, false, false);
  const KLToolViewEntry crop = entry(kHBXPreviewerToolCrop, false, true);
  const KLToolViewEntry pan = entry(kHBXPreviewerToolPan, true, true);
  const KLToolViewEntry mask = entry(kHBXPreviewerToolMaskBrush, true, false);
  // Has the same two flags as `mask`. Where their results differ in the table, on a smart layer in
  // Layers, the tool id makes the difference and not runsOnSmartLayers.
  const KLToolViewEntry redEye = entry(kHBXPreviewerToolRedEye, true, false);
  enter(q(kZRHBXPluginIDKestinLayers));
  // Both documents serve the crop rows. Those pass a smart count of 0 with either document, and
  // the answer changes from false to true with the document: crop looks at the layers of the whole
  // document, not at the targeted count.
  KLDoc* smartDoc = currentDoc(true);
  KLDoc* plainDoc = currentDoc(false);

  struct Case {
    const char* what;
    const KLToolViewEntry* entry;
    KLToolViewLayerInfo info;  // layers, smart, document, in Layers, in Browse
    bool runs;
  };
  // The rows also show which rule goes first. `mask` with two layers is refused even with the
  // Browse flag set, so the layer count is tested before Browse lets anything through. `move` on
  // one smart layer runs in Browse and is refused in Layers. Outside both modules the layer count
  // is 0 and the smart count, 0 or 1, decides together with the entry's flag.
  const Case cases[] = {
      {"no entry", nullptr, {2, 2, nullptr, true, false}, true},
      {"several layers, one-layer tool", &mask, {2, 0, nullptr, false, true}, false},
      {"several layers, tool for several", &pan, {3, 3, nullptr, false, false}, true},
      {"Layers: crop without a document", &crop, {1, 1, nullptr, true, false}, true},
      {"Layers: crop, a smart layer anywhere", &crop, {1, 0, smartDoc, true, false}, false},
      {"Layers: crop, no smart layer", &crop, {1, 0, plainDoc, true, false}, true},
      {"Layers: red eye on a smart layer", &redEye, {1, 1, plainDoc, true, false}, false},
      {"Layers: red eye on a plain layer", &redEye, {1, 0, plainDoc, true, false}, true},
      {"Layers: smart-capable tool on a smart layer", &mask, {1, 1, plainDoc, true, false}, true},
      {"Layers: move on a smart layer", &move, {1, 1, plainDoc, true, false}, false},
      {"Browse: anything", &move, {1, 1, plainDoc, false, true}, true},
      {"elsewhere: move on a smart target", &move, {0, 1, plainDoc, false, false}, false},
      {"elsewhere: move on a plain target", &move, {0, 0, plainDoc, false, false}, true},
      {"elsewhere: pan on a smart target", &pan, {0, 1, plainDoc, false, false}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.runs, KLToolViewCtrlr::canRunTool(c.entry, c.info));
  }
}

TEST_F(ToolWell, TargetedLayersFollowTheModuleAndItsRecord) {
  struct Case {
    CFStringRef module;
    bool smartTarget;     // the target layer is smart
    bool recordedSmart;   // the module was started on a smart target layer
    // The document stays null in the table, since each row makes its own; the loop compares that
    // field with the row's document instead.
    KLToolViewLayerInfo expected;
  };
  const Case cases[] = {
      {kZRHBXPluginIDKestinLayers, true, false, {1, 1, nullptr, true, false}},
      {kZRHBXPluginIDKestinLayers, false, true, {1, 0, nullptr, true, false}},
      // Other modules edit the layer they started on: the record counts, not the layer now.
      {kZRHBXPluginIDProcess, false, true, {0, 1, nullptr, false, false}},
      {kZRHBXPluginIDProcess, true, false, {0, 0, nullptr, false, false}},
      {kZRHBXPluginIDBrowse, true, true, {0, 0, nullptr, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(q(c.module).toStdString() + (c.smartTarget ? " smart" : " plain"));
    enter(q(c.module));
    // Must follow enter(), which builds new modules and with them a new record. Giving the record
    // and the layer opposite values in the first four rows shows which of the two was read.
    mManager->currentPlugin()->runInfo().targetLayerSmart = c.recordedSmart;
    KLDoc* doc = currentDoc(c.smartTarget);
    const KLToolViewLayerInfo info = mWell.targetedLayerInfo(doc);
    EXPECT_EQ(c.expected.layerCount, info.layerCount);
    EXPECT_EQ(c.expected.smartCount, info.smartCount);
    EXPECT_EQ(doc, info.document);
    EXPECT_EQ(c.expected.inLayersModule, info.inLayersModule);
    EXPECT_EQ(c.expected.inBrowse, info.inBrowse);
  }
  // No document is a valid input and yields no layers.
  const KLToolViewLayerInfo none = mWell.targetedLayerInfo(nullptr);
  EXPECT_EQ(0, none.layerCount + none.smartCount);
}

TEST_F(ToolWell, GroupsInTheMainWindowShowTheChosenToolsOptionBar) {
  apptest::clearProductFiles();
  KLMainWindow window{apptest::context()};
  ASSERT_EQ(0, window.initialize());
  MavrelVToolbar* bar = window.toolBar();
  ASSERT_NE(nullptr, bar);
  auto* options = window.findChild<QStackedWidget*>(QStringLiteral("ToolOptions"));
  ASSERT_NE(nullptr, options);

  // An empty group adds nothing: no title stands alone in the well.
  HBXToolList empty;
  // Goes through the window's host, the same way a module adds its tools.
  window.host()->addTools(&empty, QStringLiteral("CROP"));
  EXPECT_EQ(0, bar->count());
  EXPECT_TRUE(bar->isHidden());

  auto* move = new MavrelMoveToolButton();
  auto* pan = new MavrelPanToolButton();
  move->setCheckable(true);
  pan->setCheckable(true);
  auto* moveBar = new MavrelToolOptionsBar();
  auto* panBar = new MavrelToolOptionsBar();
  // QAbstractButton::setText() replaces the shortcut with the one the new text defines, and "VIEW"
  // defines none. Setting a title on the last button would thus clear H unless the key is put
  // back, so the keys are set before the group is added and checked after.
  move->setShortcut(QKeySequence(Qt::Key_V));
  pan->setShortcut(QKeySequence(Qt::Key_H));
  HBXToolList group{{move, moveBar}, {pan, panBar}};
  window.host()->addTools(&group, QStringLiteral("VIEW"));
  EXPECT_EQ(QKeySequence(Qt::Key_H), pan->shortcut()) << "the title does not take the last button's key";
  EXPECT_EQ(QKeySequence(Qt::Key_V), move->shortcut());
  // Two buttons and the line that closes the group.
  ASSERT_EQ(3, bar->count());
  EXPECT_EQ(move, bar->widgetAt(0));
  EXPECT_EQ(pan, bar->widgetAt(1));
  EXPECT_NE(nullptr, qobject_cast<MavrelHThinLine*>(bar->widgetAt(2)));
  EXPECT_EQ(QStringLiteral("VIEW"), pan->text()) << "the last button carries the group's title";
  // The other buttons show their picture alone; their text is the tool's name.
  EXPECT_EQ(Qt::ToolButtonIconOnly, move->toolButtonStyle());
  EXPECT_EQ(QStringLiteral("Transform Tool"), move->text());
  EXPECT_FALSE(move->icon().isNull());
  EXPECT_FALSE(bar->isHidden());

  pan->click();
  EXPECT_EQ(panBar, options->currentWidget());
  move->click();
  EXPECT_EQ(moveBar, options->currentWidget());
  EXPECT_EQ(1, options->count()) << "one option bar at a time";
  // QStackedWidget::removeWidget() leaves the stack as the parent, and a parent deletes its
  // children. The bar taken out must therefore be unparented explicitly, or it would be deleted
  // with the stack while its module still holds it.
  EXPECT_EQ(nullptr, panBar->parentWidget()) << "the bar taken out stays its module's";
  window.host()->setCurrentTool(kHBXPreviewerToolPan);
  EXPECT_TRUE(pan->isChecked());
  EXPECT_EQ(panBar, options->currentWidget());
  // A quiet button change leaves the option bar as it is, once.
  window.host()->setCurrentToolButton(move, true);
  EXPECT_TRUE(move->isChecked());
  window.host()->setCurrentToolOptions(moveBar);
  // The first request after the quiet change is swallowed and uses up the quiet state, so the
  // identical call below takes effect.
  EXPECT_EQ(panBar, options->currentWidget());
  window.host()->setCurrentToolOptions(moveBar);
  EXPECT_EQ(moveBar, options->currentWidget());

  window.host()->removeTools(&group);
  EXPECT_EQ(0, bar->count()) << "the buttons and the group's separator go";
  EXPECT_EQ(0, options->count());
  EXPECT_TRUE(bar->isHidden());
  EXPECT_TRUE(window.toolViewCtrlr()->entries().isEmpty());
  move->click();  // no longer the well's: nothing shows
  EXPECT_EQ(0, options->count());
  for (QWidget* w : std::initializer_list<QWidget*>{move, pan, moveBar, panBar}) {
    // Without a parent the four widgets belong to the test again, so deleting them here cannot
    // collide with the window's own clean-up.
    EXPECT_EQ(nullptr, w->parentWidget());
    delete w;
  }
  // As at the application's quit: the modules and services shut down before the window goes.
  window.close();
  KLShutdownCmd shutdown;
  window.addShutdownSteps(shutdown);
  shutdown.execute();
}

TEST_F(ToolWell, APressOnAToolThatCannotWorkOnTheSmartTargetIsRefused) {
  enter(q(kZRHBXPluginIDProcess));
  // In this module the record made at its start decides, so this flag is what gets the move tool
  // refused.
  mManager->currentPlugin()->runInfo().targetLayerSmart = true;
  currentDoc(true);
  startWell();
  MavrelMoveToolButton move;
  MavrelPanToolButton pan;
  MavrelToolButton other;
  // A button that is not checkable never reports itself checked, which would make the isChecked()
  // tests below meaningless.
  for (MavrelToolButton* b : std::initializer_list<MavrelToolButton*>{&move, &pan, &other}) b->setCheckable(true);
  MavrelToolOptionsBar moveBar, panBar, otherBar;
  mWell.addTool(&move, &moveBar);
  mWell.addTool(&pan, &panBar);
  mWell.addTool(&other, &otherBar);

  mWell.updateToolStates();
  EXPECT_FALSE(move.isEnabled());
  EXPECT_TRUE(pan.isEnabled());
  EXPECT_TRUE(other.isEnabled()) << "a button of no known tool stays enabled";

  // A press that reaches the button anyway (a shortcut, or a state not yet updated).
  move.setEnabled(true);
  Answers answers(QStringLiteral("OK"));
  QTest::mouseClick(&move, Qt::LeftButton);
  ASSERT_EQ(1u, answers.asked.size());
  EXPECT_EQ(QStringLiteral("The Transform Tool cannot be used"), answers.asked[0].text);
  EXPECT_FALSE(move.isChecked());
  EXPECT_EQ(nullptr, mStack->currentWidget()) << "the refused tool's bar does not show";
  QTest::mouseClick(&pan, Qt::LeftButton);
  EXPECT_EQ(1u, answers.asked.size());
  EXPECT_TRUE(pan.isChecked());
  EXPECT_EQ(&panBar, mStack->currentWidget());

  // On a plain target every tool runs.
  mManager->currentPlugin()->runInfo().targetLayerSmart = false;
  mWell.updateToolStates();
  EXPECT_TRUE(move.isEnabled());
  QTest::mouseClick(&move, Qt::LeftButton);
  EXPECT_TRUE(move.isChecked());
  EXPECT_EQ(1u, answers.asked.size());
  // The buttons and bars are locals while the well belongs to the fixture, so they must be taken
  // out before they go out of scope.
  mWell.removeTool(&move, &moveBar);
  mWell.removeTool(&pan, &panBar);
  mWell.removeTool(&other, &otherBar);
}

TEST_F(ToolWell, InTheLayersModuleTheSmartLayerMayBeSimplifiedForTheTool) {
  struct Case {
    const char* press;
    bool simplified;
  };
  // Simplifying changes the layer for good, so each answer gets a new document, along with a new
  // manager and button.
  for (const Case& c : {Case{"Cancel", false}, Case{"Simplify", true}}) {
    SCOPED_TRACE(c.press);
    enter(q(kZRHBXPluginIDKestinLayers));
    KLDoc* doc = currentDoc(true);
    startWell();
    MavrelCloneStampToolButton stamp;
    stamp.setCheckable(true);
    MavrelToolOptionsBar stampBar;
    mWell.addTool(&stamp, &stampBar);
    Answers answers(QString::fromLatin1(c.press));
    // Counts what gets past the well: after "Cancel" the button emits no clicked signal at all, so
    // a module's slot would not run.
    QSignalSpy clicked(&stamp, &QAbstractButton::clicked);
    QTest::mouseClick(&stamp, Qt::LeftButton);
    ASSERT_EQ(1u, answers.asked.size());
    EXPECT_EQ(QStringLiteral("Simplify the Smart Layer?"), answers.asked[0].text);
    EXPECT_TRUE(answers.asked[0].buttons.contains(QStringLiteral("Simplify")));
    EXPECT_EQ(!c.simplified, doc->GetLayerAtIndex(0)->isSmart());
    // Once simplified the press goes on to the module (its own click slot chooses the tool).
    EXPECT_EQ(c.simplified ? 1 : 0, clicked.count());
    EXPECT_EQ(c.simplified ? &stampBar : nullptr, mStack->currentWidget());
    mWell.removeTool(&stamp, &stampBar);
  }
  // Crop asks to simplify every smart layer; outside the Layers module nothing is asked.
  Answers answers(QStringLiteral("Cancel"));
  // The question is asked directly, with no document. The module is still Layers from the last
  // round of the loop, and "Cancel" makes the result false.
  EXPECT_FALSE(mWell.askSimplyLayer(nullptr, kHBXPreviewerToolCrop, QStringLiteral("Crop Tool")));
  ASSERT_EQ(1u, answers.asked.size());
  EXPECT_EQ(QStringLiteral("Simplify all Smart Layers?"), answers.asked[0].text);
  enter(q(kZRHBXPluginIDProcess));
  // Also false, but without a box: the count of questions stays at 1.
  EXPECT_FALSE(mWell.askSimplyLayer(nullptr, kHBXPreviewerToolCrop, QStringLiteral("Crop Tool")));
  EXPECT_EQ(1u, answers.asked.size());
}

TEST_F(ToolWell, AOneLayerToolWithSeveralLayersSelectedRaisesTheWarning) {
  enter(q(kZRHBXPluginIDKestinLayers));
  // The emitter is a shared instance; the spy counts from its creation, so warnings of earlier
  // tests do not matter.
  QSignalSpy warned(KLEmitter::getSharedInstance(), &KLEmitter::warnOfMultipleSelections);
  KLToolViewEntry mask;
  mask.toolID = kHBXPreviewerToolMaskBrush;
  mask.runsOnSmartLayers = true;
  Answers answers(QStringLiteral("Cancel"));
  // Two layers with none smart: the refusal comes from the number of layers alone. With
  // runsOnSeveralLayers set, the same layers pass below and the warning count stays at 1.
  EXPECT_FALSE(mWell.layersCanRunTool(&mask, {2, 0, nullptr, true, false}));
  EXPECT_EQ(1, warned.count());
  EXPECT_TRUE(answers.asked.empty()) << "no simplify question for a selection";
  mask.runsOnSeveralLayers = true;
  EXPECT_TRUE(mWell.layersCanRunTool(&mask, {2, 0, nullptr, true, false}));
  EXPECT_EQ(1, warned.count());
}

}  // namespace
