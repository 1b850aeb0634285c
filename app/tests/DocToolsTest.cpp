// A document's tool manager with recording tools: making tools from their ids, switching,
// the space bar's temporary pan (held Space, a mouse button down, auto-repeat, the focus
// lost, the module letting its tools go), the application key filter, the wheel as
// brush-size steps and the delayed busy cursor.
#include "AppTestSupport.h"
#include "KLCursorChanger.h"
#include "KLSettings.h"
#include "KLToolFactory.h"
#include "KLToolManager.h"

#include <HBX/HBXToolCtrlrBase.h>
#include <TestKit/FakeDoc.h>
#include <TestKit/FakeHost.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

constexpr HBXPreviewerToolName kBrush = kHBXPreviewerToolMaskBrush;
constexpr HBXPreviewerToolName kPan = kHBXPreviewerToolPan;
constexpr HBXPreviewerToolName kCrop = kHBXPreviewerToolCrop;

// Records what the manager does to it.
class RecordingTool : public HBXToolCtrlrBase {
 public:
  // The two flags are the only answers that differ between the test tools: the brush answers true
  // to both, pan is no brush but pans, and crop answers false to both.
  explicit RecordingTool(bool brush = false, bool pans = true) : mBrush(brush), mPans(pans) {}
  void OrderIn() override { events << QStringLiteral("in"); }
  void OrderOut() override { events << QStringLiteral("out"); }
  bool SupportsPan() const override { return mPans; }
  bool IsBrushTool() const override { return mBrush; }
  // Holds the calls in the order they came. Tests compare the whole list, so a second OrderIn on a
  // tool already shown would fail them too.
  QStringList events;

 private:
  bool mBrush;
  bool mPans;
};

// Gives each test a fresh manager over makers that return recording tools. The makers sit in the
// factory's shared table, not in the manager, so they have to be put in before a tool is asked for
// and taken out again afterwards.
class DocTools : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    KLToolFactory::add(kBrush, [](HBXPreviewerToolName) { return new RecordingTool(true); });
    KLToolFactory::add(kPan, [](HBXPreviewerToolName) { return new RecordingTool(); });
    // The second false makes this the tool that refuses the temporary pan, which the last step of
    // the Space test relies on.
    KLToolFactory::add(kCrop, [](HBXPreviewerToolName) { return new RecordingTool(false, false); });
    manager = new KLToolManager(kHBXPreviewerOld);
    manager->Init(nullptr, &host, &doc);
  }
  void TearDown() override {
    // The manager goes first: Init was given the addresses of host and doc, which are destroyed
    // with the fixture after this.
    manager->Release();
    // An empty maker replaces each recording one, so later tests in the same process do not get
    // these tools.
    for (HBXPreviewerToolName id : {kBrush, kPan, kCrop}) KLToolFactory::add(id, {});
  }
  // The cast holds only for the three ids registered in SetUp. The pointer is lent by the manager
  // and must not be released; it is of no use after RemoveAllTools, which drops all of them but
  // pan.
  RecordingTool* tool(HBXPreviewerToolName id) { return static_cast<RecordingTool*>(manager->GetTool(id)); }
  // Calls the manager's handler directly, so the key does not pass through Qt's event delivery or
  // the application filter. The filter test uses sendEvent for that reason.
  void press(int key, bool repeat = false) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, QString(), repeat);
    manager->OnPreviewWidgetKeyPressEvent(&event);
  }
  void release(int key, bool repeat = false) {
    QKeyEvent event(QEvent::KeyRelease, key, Qt::NoModifier, QString(), repeat);
    manager->OnPreviewWidgetKeyReleaseEvent(&event);
  }

  FakeHost host;
  FakeDoc doc;
  KLToolManager* manager = nullptr;
};

TEST_F(DocTools, ToolsAreMadeOnceAndSwitchedInAndOut) {
  EXPECT_EQ(nullptr, manager->GetTool(kHBXPreviewerToolUnknown));
  EXPECT_EQ(nullptr, manager->GetTool(kHBXPreviewerToolQuickMaskBrush));  // no class makes it
  RecordingTool* brush = tool(kBrush);
  ASSERT_NE(nullptr, brush);
  EXPECT_EQ(brush, tool(kBrush));
  EXPECT_EQ(kBrush, brush->Name());
  auto* second = new RecordingTool();
  // The id is already taken by the brush, so the add is refused and the test still has to drop its
  // own reference.
  EXPECT_EQ(-1, manager->AddTool(second, kBrush));
  second->Release();

  manager->SetCurrentTool(kBrush, 0);
  manager->SetCurrentTool(kCrop, 0);
  EXPECT_EQ(kCrop, manager->CurrentToolName());
  EXPECT_EQ((QStringList{QStringLiteral("in"), QStringLiteral("out")}), brush->events);
  EXPECT_EQ(QStringList{QStringLiteral("in")}, tool(kCrop)->events);  // (out comes with the next switch)
  // Only the current tool is enabled. The crop tool takes the keyboard and shows at once;
  // other tools stay hidden until the pointer is inside.
  EXPECT_TRUE(manager->IsToolEnabled(kCrop));
  EXPECT_FALSE(manager->IsToolEnabled(kBrush));
  EXPECT_TRUE(manager->IsToolVisible(kCrop));
  manager->SetCurrentTool(kPan, 0);
  EXPECT_FALSE(manager->IsToolVisible(kPan));
  EXPECT_FALSE(manager->IsToolVisible(kCrop));
  QEvent enter(QEvent::Enter);
  manager->OnPreviewWidgetEnterEvent(&enter);
  EXPECT_TRUE(manager->IsToolVisible(kPan));
  QEvent leave(QEvent::Leave);
  manager->OnPreviewWidgetLeaveEvent(&leave);
  EXPECT_FALSE(manager->IsToolVisible(kPan));

  // A disabled preview leaves every tool disabled and hidden.
  manager->OnPreviewWidgetChanged(nullptr, false);
  EXPECT_FALSE(manager->IsToolEnabled(kPan));
  EXPECT_FALSE(manager->IsToolVisible(kPan));
  manager->OnPreviewWidgetChanged(nullptr, true);
  EXPECT_TRUE(manager->IsToolEnabled(kPan));
  // The pan tool is visible again without a new enter event, although the leave above had hidden
  // it.
  EXPECT_TRUE(manager->IsToolVisible(kPan));
  EXPECT_FALSE(manager->IsToolEnabled(kCrop));

  // Kept tools cannot be released one by one; the module's leaving keeps only pan and zoom.
  EXPECT_EQ(-1, manager->ReleaseToolInstance(kBrush));
  manager->RemoveAllTools();
  EXPECT_EQ(kHBXPreviewerToolUnknown, manager->CurrentToolName());
  // Brush, crop and pan had been made by now, and the refused second brush was never added: three
  // tools go down to one.
  EXPECT_EQ(1, manager->toolCount());
  EXPECT_EQ(QStringLiteral("kHBXPreviewerToolPan"), toolNameToString(kPan));
  // An id without a name is spelled out by its four characters.
  EXPECT_EQ(QStringLiteral("UNKNOWN selector: 'abcd'"), toolNameToString(HBXFourCC("abcd")));
}

TEST_F(DocTools, SpaceHeldPansAndReleaseReturns) {
  manager->SetCurrentTool(kBrush, 0);
  struct Step {
    const char* what;
    std::function<void()> act;
    HBXPreviewerToolName current;
    bool panning;
  };
  // The steps share one manager, and each starts from the state the one before left, so their
  // order matters. Choosing crop during the pan changes only where the release returns to: the
  // current tool stays pan, then becomes crop instead of the brush.
  const Step steps[] = {
      {"Space with a button down does nothing",
       [&] {
         manager->OnPreviewWidgetMousePressEvent(nullptr);
         press(Qt::Key_Space);
       },
       kBrush, false},
      {"button up", [&] { manager->OnPreviewWidgetMouseReleaseEvent(nullptr); }, kBrush, false},
      {"Space pans", [&] { press(Qt::Key_Space); }, kPan, true},
      {"auto-repeated presses change nothing", [&] { press(Qt::Key_Space, true); }, kPan, true},
      {"an auto-repeated release does not end it", [&] { release(Qt::Key_Space, true); }, kPan, true},
      {"choosing a tool while held keeps the pan", [&] { manager->SetCurrentTool(kCrop, 0); }, kPan, true},
      {"the release brings the chosen tool", [&] { release(Qt::Key_Space); }, kCrop, false},
      {"a tool that cannot pan ignores Space", [&] { press(Qt::Key_Space); }, kCrop, false},
  };
  for (const Step& step : steps) {
    step.act();
    EXPECT_EQ(step.current, manager->CurrentToolName()) << step.what;
    EXPECT_EQ(step.panning, manager->spacePanActive()) << step.what;
  }
  // Nothing stays saved once the pan is over, and the Space that crop ignored saved nothing
  // either.
  EXPECT_EQ(kHBXPreviewerToolUnknown, manager->savedTool());
}

TEST_F(DocTools, PanEndsWhenTheReleaseCannotArrive) {
  manager->SetCurrentTool(kBrush, 0);
  // The application loses the focus while Space is held: the release goes elsewhere.
  press(Qt::Key_Space);
  ASSERT_TRUE(manager->spacePanActive());
  QEvent deactivate(QEvent::ApplicationDeactivate);
  // sendEvent delivers before it returns, so the pan can be checked on the next line without
  // running the event loop.
  QCoreApplication::sendEvent(qApp, &deactivate);
  EXPECT_FALSE(manager->spacePanActive());
  EXPECT_EQ(kBrush, manager->CurrentToolName());

  // The module lets its tools go while Space is held.
  press(Qt::Key_Space);
  ASSERT_TRUE(manager->spacePanActive());
  manager->RemoveAllTools();
  EXPECT_FALSE(manager->spacePanActive());
  // A pan still active would hold this choice back, as in the Space test, so getting the brush
  // here also shows that the pan has really ended.
  manager->SetCurrentTool(kBrush, 0);
  EXPECT_EQ(kBrush, manager->CurrentToolName());
}

// Sees the key releases that reach it.
class KeyWidget : public QWidget {
 public:
  QList<int> released;

 protected:
  void keyReleaseEvent(QKeyEvent* event) override { released << event->key(); }
};

TEST_F(DocTools, TheApplicationFilterSwallowsReleasesWhilePanning) {
  manager->SetCurrentTool(kBrush, 0);
  KeyWidget target;
  QKeyEvent before(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier);
  // Events sent this way pass the application's event filters before they reach the widget. This
  // first release is the control: without a pan it must arrive.
  QCoreApplication::sendEvent(&target, &before);
  EXPECT_EQ(QList<int>{Qt::Key_A}, target.released);  // not panning: releases pass

  press(Qt::Key_Space);
  QKeyEvent other(QEvent::KeyRelease, Qt::Key_B, Qt::NoModifier);
  QCoreApplication::sendEvent(&target, &other);
  EXPECT_EQ(QList<int>{Qt::Key_A}, target.released);  // swallowed while panning
  EXPECT_TRUE(manager->spacePanActive());             // and another key does not end it
  QKeyEvent space(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier);
  // The target is not the preview widget, yet the pan ends: Space may be released over any widget
  // that has the focus.
  QCoreApplication::sendEvent(&target, &space);  // reaches the manager through the filter
  EXPECT_FALSE(manager->spacePanActive());
  EXPECT_EQ(kBrush, manager->CurrentToolName());
}

TEST_F(DocTools, TheWheelStepsTheBrushSizeOfABrushTool) {
  // The option lives in the shared settings, not in the manager. With 3 the wheel steps the brush
  // size; the test sets it to 0 before its end, so that 3 does not carry over.
  KLSettings::sharedInstance()->setScrollingControlsOption(3);
  KLToolManager* coreView = new KLToolManager(kHBXPreviewerCoreView);
  coreView->Init(nullptr, &host, &doc);
  coreView->SetCurrentTool(kBrush, 0);
  QSignalSpy bigger(coreView, &KLToolManager::incrementBrushSizeSignal);
  QSignalSpy smaller(coreView, &KLToolManager::decrementBrushSizeSignal);
  // 120 gives one bigger step; 0 and -120 give one smaller step each, hence the counts 1 and 2.
  for (int delta : {120, 0, -120}) {
    QWheelEvent wheel(QPointF(1, 1), QPointF(1, 1), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    coreView->OnPreviewWidgetWheelEvent(&wheel);
  }
  EXPECT_EQ(1, bigger.count());
  EXPECT_EQ(2, smaller.count());  // a delta of 0 makes it smaller
  KLSettings::sharedInstance()->setScrollingControlsOption(0);
  QWheelEvent wheel(QPointF(1, 1), QPointF(1, 1), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  coreView->OnPreviewWidgetWheelEvent(&wheel);
  // With the option at 0 the same 120 adds no step, so the count stays at 1.
  EXPECT_EQ(1, bigger.count());
  // TearDown releases only the fixture's manager, so this one is dropped here.
  coreView->Release();
}

TEST_F(DocTools, BusyCursorShowsOnlyAfterItsDelay) {
  manager->StartBusyWaitCursor(200);
  EXPECT_EQ(KLToolManager::kBusyPending, manager->busyState());
  manager->StopBusyWaitCursor();
  // Waits past the 200 ms delay, so a timer that the stop had failed to cancel would have fired
  // and shown the cursor by now.
  QTest::qWait(300);
  EXPECT_EQ(KLToolManager::kBusyIdle, manager->busyState());
  EXPECT_EQ(nullptr, QGuiApplication::overrideCursor());

  manager->StartBusyWaitCursor(50);
  // qWait runs the event loop, which the delay needs to elapse: 50 ms pass within the 200, and the
  // state moves from pending to shown.
  QTest::qWait(200);
  EXPECT_EQ(KLToolManager::kBusyShown, manager->busyState());
  // An ASSERT, because the next line dereferences the cursor.
  ASSERT_NE(nullptr, QGuiApplication::overrideCursor());
  EXPECT_EQ(Qt::BusyCursor, QGuiApplication::overrideCursor()->shape());
  manager->SetBusyWaitCursorLocked(true);
  manager->StopBusyWaitCursor();  // locked: nothing
  EXPECT_NE(nullptr, QGuiApplication::overrideCursor());
  manager->SetBusyWaitCursorLocked(false);
  manager->StopBusyWaitCursor();
  // The override cursor belongs to the whole application, so one left behind would also show in
  // later tests.
  EXPECT_EQ(nullptr, QGuiApplication::overrideCursor());
}

TEST(DocCursor, NamedCursorsAndTheArrowForAMissingPicture) {
  apptest::App();
  QWidget widget;
  KLCursorChanger changer;
  changer.init(&widget);
  changer.setCursorImage(QString(), -1, -1);
  EXPECT_EQ(Qt::ArrowCursor, widget.cursor().shape());
  changer.setPanCursor();
  // The pan cursor is drawn from a picture, so Qt reports the bitmap shape, while the cross below
  // is one of Qt's own shapes. The changer's cursor and the widget's must agree.
  EXPECT_EQ(Qt::BitmapCursor, widget.cursor().shape());
  EXPECT_EQ(Qt::BitmapCursor, changer.cursor().shape());
  changer.setCrossCursor();
  EXPECT_EQ(Qt::CrossCursor, widget.cursor().shape());
}

}  // namespace
