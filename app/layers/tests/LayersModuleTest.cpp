// The Layers module while active: its window shortcuts (layer opacity by digit, the
// masking brush's opacity by Alt and a digit, gone after deactivation) and its tool well
// on a real well (the remembered tool restored, the line mask never, a cancelled switch
// keeping the old tool current and checked).
#include "AppTestSupport.h"
#include "AppServicesForTests.h"
#include "LayersTestSupport.h"
#include "LayersToolFakes.h"
#include "ToolTestSupport.h"

#include "KLDoc.h"
#include "KLDocMgr.h"
#include "MaskBugTestSupport.h"
#include "KLLayersPane.h"
#include "KLLayersPlugin.h"
#include "KLLayersTreeView.h"
#include "KLPlugin.h"
#include "KLPluginMgr.h"
#include "KLPluginSwitchInfo.h"
#include "KLSettings.h"
#include "KLToolFactory.h"
#include "KLToolViewCtrlr.h"

#include <HBX/HBXMaskBrushToolCtrlr.h>
#include <HBX/HBXPluginInfo.h>
#include <HBX/HBXPluginInterface.h>
#include <HBX/HBXRunInfo.h>
#include <HBX/HBXToolManager.h>
#include <HBX/HBXUndoStack.h>
#include <TestKit/FakeHost.h>
#include <ZRAppKit/ZRAlertAnswerer.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelToolOptionsBar.h>
#include <ZRWidgets/MavrelVToolbar.h>

#include <QShortcut>
#include <QStackedWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

QString q(CFStringRef s) { return ZRQtStringUtils::createQStringFromCFStringRef(s); }

// A module of the id that does what it is asked (the well asks the manager which module
// is current).
class PlainModule : public HBXPluginInterface {
 public:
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

// A host whose tool well is the application's own, on a bar and option stack of the
// test's: the module's buttons, their order of connection and the skipped options bar
// all play as in the main window.
class WellHost : public FakeHost {
 public:
  WellHost() { mWell.initialize(hostWindow(), &mBar, &mStack); }
  void addTools(HBXToolList* tools, const QString& title) override {
    FakeHost::addTools(tools, title);
    for (const auto& tool : *tools) mWell.addTool(tool.first, tool.second);
  }
  void removeTools(HBXToolList* tools) override {
    FakeHost::removeTools(tools);
    for (const auto& tool : *tools) mWell.removeTool(tool.first, tool.second);
  }
  void setCurrentToolButton(MavrelToolButton* button, bool quiet) override {
    FakeHost::setCurrentToolButton(button, quiet);
    mWell.setCurrentToolButton(button, quiet);
  }
  void setCurrentTool(HBXPreviewerToolName tool) override {
    FakeHost::setCurrentTool(tool);
    mWell.setCurrentTool(tool);
  }
  void setCurrentToolOptions(MavrelToolOptionsBar* bar) override { mWell.setCurrentToolOptions(bar); }

  MavrelVToolbar mBar;
  QStackedWidget mStack;
  KLToolViewCtrlr mWell{KLToolServices(apptest::context())};
};

class ActiveLayers : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    KLToolFactory::add(kHBXPreviewerToolCrop, [](HBXPreviewerToolName, const KLToolServices&) -> HBXToolCtrlrBase* {
      return new layerstest::FakeCrop();
    });
    KLToolFactory::add(kHBXPreviewerToolMaskBrush,
                       [](HBXPreviewerToolName id, const KLToolServices&) -> HBXToolCtrlrBase* {
                         return new HBXMaskBrushToolCtrlr(id);
                       });
    // The well's rules ask the module manager which module is current: Layers.
    mManager = std::make_unique<KLPluginMgr>(apptest::context());
    for (const QString& id : {q(kZRHBXPluginIDBrowse), q(kZRHBXPluginIDKestinLayers)}) {
      mModules.push_back(std::make_unique<PlainModule>(id));
      ASSERT_EQ(0, mManager->addBuiltInPlugin(mModules.back().get()));
    }
    KLPluginSwitchInfo request(q(kZRHBXPluginIDKestinLayers));
    request.mode = kSwitchPluginModeNow;
    ASSERT_TRUE(mManager->switchToPluginID(request));
    mHost.mWell.setPluginMgr(mManager.get());
  }
  void TearDown() override {
    if (mActive) deactivate();
    ZRAlertAnswerer::setAnswerer({});
    KLDocMgr* docs = &apptest::services().docMgr();
    for (KLDoc* doc : mInserted)
      if (docs->indexForDoc(doc) >= 0) docs->removeDoc(doc, false);
    docs->setCurrent(nullptr, false);
    tooltest::restoreTools({kHBXPreviewerToolCrop, kHBXPreviewerToolMaskBrush});
    mHost.mWell.setPluginMgr(nullptr);
    mManager.reset();
    KLSettings::destroySharedInstance();
  }
  static KLLayersPlugin* plugin() { return KLLayersPlugin::sharedInstance(); }
  KLDoc* current(int layers) {
    KLDoc* doc = mDocs.numbered(layers);
    doc->SetTargetLayer(0);
    apptest::services().docMgr().insertDoc(doc, 0);
    mInserted.push_back(doc);
    apptest::services().docMgr().setCurrent(doc, false);
    // The layers controller acts on the host's tool manager: the document's.
    mHost.toolManagerObject = doc->toolManager();
    return doc;
  }
  void activate() {
    ASSERT_EQ(0, plugin()->startup(&mHost, nullptr));
    ASSERT_EQ(0, plugin()->activate(mRun));
    mActive = true;
  }
  void deactivate() {
    plugin()->deactivate(mRun, kHBXExitModeLeave);
    mActive = false;
  }
  MavrelToolButton* button(const char* remembered) const {
    for (MavrelToolButton* b : plugin()->toolButtons())
      if (b != nullptr && b->objectName() == QLatin1String(remembered)) return b;
    return nullptr;
  }

  // The application before the host's widgets.
  struct App {
    App() { apptest::App(); }
  } mApp;
  WellHost mHost;
  HBXRunInfo mRun;
  bool mActive = false;
  std::unique_ptr<KLPluginMgr> mManager;
  std::vector<std::unique_ptr<PlainModule>> mModules;
  layerstest::Docs mDocs;
  std::vector<KLDoc*> mInserted;
};

using layers_shortcuts = ActiveLayers;
using layers_tools = ActiveLayers;

TEST_F(layers_shortcuts, DigitsSetTheSelectedLayersOpacityInOneStepUntilTheModuleIsLeft) {
  KLDoc* doc = current(3);
  activate();
  ASSERT_NE(nullptr, plugin()->layersPane());
  plugin()->layersPane()->listView()->selectRows({0, 2});
  const int steps = doc->undoStack()->count();
  ASSERT_NE(nullptr, plugin()->shortcut(5));
  EXPECT_EQ(QKeySequence(Qt::Key_5), plugin()->shortcut(5)->key());
  emit plugin()->shortcut(5)->activated();
  EXPECT_EQ(50, doc->GetLayerOpacity(0));
  EXPECT_EQ(100, doc->GetLayerOpacity(1));
  EXPECT_EQ(50, doc->GetLayerOpacity(2));
  EXPECT_EQ(steps + 1, doc->undoStack()->count());
  emit plugin()->shortcut(10)->activated();
  EXPECT_EQ(100, doc->GetLayerOpacity(0));

  QPointer<QShortcut> five = plugin()->shortcut(5);
  deactivate();
  EXPECT_TRUE(five.isNull()) << "the digits no longer reach the layers";
  EXPECT_EQ(nullptr, plugin()->shortcut(5));
}

TEST_F(layers_shortcuts, AltAndADigitSetTheMaskingBrushsOpacityAndNothingForThePan) {
  KLDoc* doc = current(2);
  activate();
  HBXToolManager* tools = doc->toolManager();
  tools->SetCurrentTool(kHBXPreviewerToolMaskBrush, 0);
  auto* brush = dynamic_cast<HBXBrushToolCtrlrBase*>(tools->CurrentTool());
  ASSERT_NE(nullptr, brush);
  EXPECT_EQ(QKeySequence(QStringLiteral("Alt+3")), plugin()->shortcut(22)->key());
  emit plugin()->shortcut(22)->activated();
  EXPECT_EQ(30, brush->Opacity());
  emit plugin()->shortcut(29)->activated();
  EXPECT_EQ(100, brush->Opacity());

  tools->SetCurrentTool(kHBXPreviewerToolPan, 0);
  emit plugin()->shortcut(22)->activated();
  EXPECT_EQ(100, brush->Opacity()) << "the pan tool current: the brush is left alone";
}

TEST_F(layers_tools, TheRememberedToolComesBackButTheLineMaskNever) {
  struct Case {
    const char* remembered;
    const char* expected;  // the button restored; null: none
  } const cases[] = {
      {"ButtonCloneStampTool", "ButtonCloneStampTool"},
      {"ButtonPolygonalMaskTool", nullptr},
      {"buttoncropTool", nullptr},  // compared as written
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.remembered);
    current(2);  // a document with no tool chosen yet
    KLSettings::sharedInstance()->setLastSelectedTool(QString::fromLatin1(c.remembered));
    mHost.clearCalls();
    activate();
    ASSERT_EQ(16, plugin()->toolButtons().size());
    EXPECT_EQ(6, mHost.calls().filter(QStringLiteral("addTools:")).size());
    // Nothing remembered that can be restored: the document's own tool (the pan) stays.
    const char* checked = c.expected != nullptr ? c.expected : "ButtonPanTool";
    for (MavrelToolButton* b : plugin()->toolButtons())
      EXPECT_EQ(b->objectName() == QLatin1String(checked), b->isChecked()) << b->objectName().toStdString();
    if (c.expected != nullptr) EXPECT_TRUE(mHost.calls().contains(QStringLiteral("setCurrentTool:PTcs")));
    else EXPECT_FALSE(mHost.calls().contains(QStringLiteral("setCurrentTool:PTpm")));
    deactivate();
    EXPECT_EQ(QStringLiteral("ButtonPanTool"), KLSettings::sharedInstance()->lastSelectedTool());
  }
}

TEST_F(layers_tools, ADoubleClickOnTheChiselOrTheBlurBrushBrushesTheWholeMaskAsOneStep) {
  for (const char* name : {"ButtonChiselBrushTool", "ButtonBlurBrushTool"}) {
    SCOPED_TRACE(name);
    KLDoc* doc = current(2);
    const int32_t layer = doc->targetLayer();
    const std::vector<float> pattern = maskbugtest::patternedBrushMask(doc, layer);
    activate();
    MavrelToolButton* tool = button(name);
    ASSERT_NE(nullptr, tool);
    const int steps = doc->undoStack()->count();
    emit tool->buttonDoubleClicked();
    EXPECT_EQ(steps + 1, doc->undoStack()->count());
    EXPECT_NE(pattern, maskbugtest::brushMaskValues(doc, layer));
    doc->undoStack()->undo();
    EXPECT_EQ(pattern, maskbugtest::brushMaskValues(doc, layer));
    deactivate();
  }
}

TEST_F(layers_tools, CancellingThePromptKeepsTheCropCurrentAndItsButtonChecked) {
  KLDoc* doc = current(2);
  KLSettings::sharedInstance()->setLastSelectedTool(QStringLiteral("ButtonCropTool"));
  activate();
  MavrelToolButton* crop = button("ButtonCropTool");
  MavrelToolButton* brush = button("ButtonMaskingBrushTool");
  ASSERT_NE(nullptr, crop);
  ASSERT_NE(nullptr, brush);
  ASSERT_EQ(kHBXPreviewerToolCrop, doc->toolManager()->CurrentToolName());
  ASSERT_TRUE(crop->isChecked());
  auto* pending = dynamic_cast<layerstest::FakeCrop*>(doc->toolManager()->CurrentTool());
  ASSERT_NE(nullptr, pending);
  pending->modified = true;
  pending->type = 1;

  std::vector<ZRAlertRequest> asked;
  ZRAlertAnswerer::setAnswerer([&](const ZRAlertRequest& request) {
    asked.push_back(request);
    return static_cast<int>(request.buttons.indexOf(QStringLiteral("Cancel")));
  });
  brush->click();
  ASSERT_EQ(1u, asked.size());
  EXPECT_EQ(QStringList({"Apply", "Don't Apply", "Cancel"}).size(), asked[0].buttons.size());
  EXPECT_EQ(kHBXPreviewerToolCrop, doc->toolManager()->CurrentToolName());
  EXPECT_TRUE(crop->isChecked());
  EXPECT_FALSE(brush->isChecked());
  EXPECT_EQ(0, pending->applied);

  // Leaving the module with the crop pending offers Apply and Cancel; Cancel keeps it.
  asked.clear();
  EXPECT_FALSE(plugin()->shouldDeactivate(mRun, kHBXExitModeLeave));
  ASSERT_EQ(1u, asked.size());
  EXPECT_FALSE(asked[0].buttons.contains(QStringLiteral("Don't Apply")));
  EXPECT_EQ(kHBXPreviewerToolCrop, doc->toolManager()->CurrentToolName());

  // Applying lets the brush take over.
  ZRAlertAnswerer::setAnswerer([&](const ZRAlertRequest& request) {
    return static_cast<int>(request.buttons.indexOf(QStringLiteral("Apply")));
  });
  brush->click();
  EXPECT_EQ(1, pending->applied);
  EXPECT_EQ(kHBXPreviewerToolMaskBrush, doc->toolManager()->CurrentToolName());
  EXPECT_TRUE(brush->isChecked());
  EXPECT_FALSE(crop->isChecked());
}

}  // namespace

namespace {

// A module kept for the run outlives a window made again (as each window test makes its
// own): once the host's window is gone the module has no host to call.
TEST(layers_module_host, AModuleForgetsItsHostWhenTheHostsWindowGoes) {
  apptest::App();
  KLLayersPlugin* module = KLLayersPlugin::sharedInstance();
  {
    FakeHost host;
    ASSERT_EQ(0, module->startup(&host, nullptr));
    EXPECT_EQ(&host, module->host());
  }
  EXPECT_EQ(nullptr, module->host());
  module->onTargetDocChanged(nullptr);  // reached no freed host
}

}  // namespace
