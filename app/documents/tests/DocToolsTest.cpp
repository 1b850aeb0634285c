// A document's tool manager with recording tools: making tools from their ids, switching,
// the space bar's temporary pan (held Space, a mouse button down, auto-repeat, the focus
// lost, the module letting its tools go), the application key filter, the wheel as
// brush-size steps and the delayed busy cursor.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"
#include "KLCursorChanger.h"
#include "KLSettings.h"
#include "KLToolFactory.h"
#include "KLToolManager.h"
#include "KLPanZoomToolCtrlr.h"
#include "KLZoomToolCtrlr.h"
#include "ToolTestSupport.h"

#include <HBX/HBXToolCtrlrBase.h>
#include <TestKit/FakeDoc.h>
#include <TestKit/FakeHost.h>
#include <ZRWidgets/MavrelPreviewWidget.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

namespace {

// These three ids cover the cases the manager tells apart: a brush tool that can pan, the pan tool
// itself, and a tool that refuses the temporary pan.
constexpr HBXPreviewerToolName kBrush = kHBXPreviewerToolMaskBrush;
constexpr HBXPreviewerToolName kPan = kHBXPreviewerToolPan;
constexpr HBXPreviewerToolName kCrop = kHBXPreviewerToolCrop;

// Records what the manager does to it.
class RecordingTool : public HBXToolCtrlrBase {
 public:
  // With the defaults a tool is no brush but can pan. SetUp passes (true) for the brush and
  // (false, false) for the crop tool, so the crop tool is the one that ignores Space.
  explicit RecordingTool(bool brush = false, bool pans = true) : mBrush(brush), mPans(pans) {}
  void OrderIn() override { events << QStringLiteral("in"); }
  void OrderOut() override { events << QStringLiteral("out"); }
  bool SupportsPan() const override { return mPans; }
  bool IsBrushTool() const override { return mBrush; }
  // Kept in call order and never cleared, so a test compares a tool's whole history since it was
  // made.
  QStringList events;

 private:
  bool mBrush;
  bool mPans;
};

// The fixture's manager is bound to no widget. Its tests call the manager's event handlers
// directly, or send events through the application, which the manager also watches.
class DocTools : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    // The makers are registered before a tool is asked for, because the manager makes a tool on
    // the first GetTool or switch and then keeps that instance.
    KLToolFactory::add(kBrush, [](HBXPreviewerToolName, const KLToolServices&) { return new RecordingTool(true); });
    KLToolFactory::add(kPan, [](HBXPreviewerToolName, const KLToolServices&) { return new RecordingTool(); });
    KLToolFactory::add(kCrop,
                       [](HBXPreviewerToolName, const KLToolServices&) { return new RecordingTool(false, false); });
    manager = new KLToolManager(kHBXPreviewerOld, KLToolServices(apptest::context()));
    manager->Init(nullptr, &host, &doc);
  }
  void TearDown() override {
    // The list repeats the ids replaced in SetUp. The factory is reached through static functions,
    // so an id added there and left out here would keep its recording maker for later tests.
    manager->Release();
    tooltest::restoreTools({kBrush, kPan, kCrop});
  }
  // The cast is unchecked and holds only while the id's maker builds a RecordingTool. Asking also
  // makes the tool if it does not exist yet; a null answer stays null.
  RecordingTool* tool(HBXPreviewerToolName id) { return static_cast<RecordingTool*>(manager->GetTool(id)); }
  // Calls the manager's handler itself, so neither a widget nor the application filter takes part.
  // With repeat set, the event reports itself as auto-repeated, as for a key held down.
  void press(int key, bool repeat = false) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, QString(), repeat);
    manager->OnPreviewWidgetKeyPressEvent(&event);
  }
  void release(int key, bool repeat = false) {
    QKeyEvent event(QEvent::KeyRelease, key, Qt::NoModifier, QString(), repeat);
    manager->OnPreviewWidgetKeyReleaseEvent(&event);
  }

  // The manager gets the addresses of host and doc. Both are members of the fixture, so they are
  // still alive when TearDown releases the manager.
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
  // The name is already taken by the tool made above. The refused tool still belongs to the
  // caller, which is why it is released here.
  EXPECT_EQ(-1, manager->AddTool(second, kBrush));
  second->Release();

  manager->SetCurrentTool(kBrush, 0);
  manager->SetCurrentTool(kCrop, 0);
  EXPECT_EQ(kCrop, manager->CurrentToolName());
  // The first switch gave "in" and the switch to the crop tool gave "out". The earlier GetTool
  // calls left no entry, so making a tool does not order it in.
  EXPECT_EQ((QStringList{QStringLiteral("in"), QStringLiteral("out")}), brush->events);
  EXPECT_EQ(QStringList{QStringLiteral("in")}, tool(kCrop)->events);  // (out comes with the next switch)
  // Only the current tool is enabled. The crop tool takes the keyboard and shows at once;
  // other tools stay hidden until the pointer is inside.
  EXPECT_TRUE(manager->IsToolEnabled(kCrop));
  EXPECT_FALSE(manager->IsToolEnabled(kBrush));
  EXPECT_TRUE(manager->IsToolVisible(kCrop));
  // No enter event has arrived yet, so the pan tool becomes current but stays hidden, unlike the
  // crop tool before it.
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
  // The last pointer event was the leave, yet the tool is visible: enabling the preview shows the
  // current tool without waiting for another enter.
  EXPECT_TRUE(manager->IsToolVisible(kPan));
  EXPECT_FALSE(manager->IsToolEnabled(kCrop));

  // Kept tools cannot be released one by one; the module's leaving keeps only pan and zoom.
  EXPECT_EQ(-1, manager->ReleaseToolInstance(kBrush));
  manager->RemoveAllTools();
  EXPECT_EQ(kHBXPreviewerToolUnknown, manager->CurrentToolName());
  // Brush, crop and pan were made in this test. Brush and crop are gone, pan is kept, and zoom was
  // never asked for, which leaves one.
  EXPECT_EQ(1, manager->toolCount());
  EXPECT_EQ(QStringLiteral("kHBXPreviewerToolPan"), toolNameToString(kPan));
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
  // The rows are one continuous story: each starts from the state the row before left, so they
  // cannot be reordered or run alone. The brush is current at first, Space brings pan, choosing
  // crop while Space is held only changes what the release returns to, and the release then brings
  // crop rather than the brush.
  const Step steps[] = {
      {"Space with a button down does nothing",
       [&] {
         // The button handlers are given a null event here, so they have to work without looking
         // into it.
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
    // The tool name alone would not do: pan can also be current because it was chosen, and only
    // this flag tells the held Space from that.
    EXPECT_EQ(step.panning, manager->spacePanActive()) << step.what;
  }
  // The remembered tool is cleared when the pan ends, and the Space that the crop tool ignored in
  // the last row has not stored one again.
  EXPECT_EQ(kHBXPreviewerToolUnknown, manager->savedTool());
}

TEST_F(DocTools, PanEndsWhenTheReleaseCannotArrive) {
  manager->SetCurrentTool(kBrush, 0);
  // The application loses the focus while Space is held: the release goes elsewhere.
  press(Qt::Key_Space);
  // Checked first, since the expectation after the event would also hold if the pan had never
  // begun.
  ASSERT_TRUE(manager->spacePanActive());
  QEvent deactivate(QEvent::ApplicationDeactivate);
  // sendEvent delivers at once, so the result can be read on the next line without running the
  // event loop.
  QCoreApplication::sendEvent(qApp, &deactivate);
  EXPECT_FALSE(manager->spacePanActive());
  EXPECT_EQ(kBrush, manager->CurrentToolName());

  // The module lets its tools go while Space is held.
  press(Qt::Key_Space);
  ASSERT_TRUE(manager->spacePanActive());
  manager->RemoveAllTools();
  EXPECT_FALSE(manager->spacePanActive());
  // This shows that no pan is left pending. Were Space still counted as held, the choice would
  // only be saved for the release and the current tool would not become the brush.
  manager->SetCurrentTool(kBrush, 0);
  EXPECT_EQ(kBrush, manager->CurrentToolName());
}

// Sees the key releases that reach it.
class KeyWidget : public QWidget {
 public:
  QList<int> released;

 protected:
  // Only records, without passing the event to QWidget. A key missing from the list was stopped
  // before it reached the widget.
  void keyReleaseEvent(QKeyEvent* event) override { released << event->key(); }
};

TEST_F(DocTools, TheApplicationFilterSwallowsReleasesWhilePanning) {
  manager->SetCurrentTool(kBrush, 0);
  KeyWidget target;
  QKeyEvent before(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier);
  // sendEvent runs the application's event filters before the target widget, which is the path
  // this test needs; the press and release helpers would bypass it.
  QCoreApplication::sendEvent(&target, &before);
  EXPECT_EQ(QList<int>{Qt::Key_A}, target.released);  // not panning: releases pass

  press(Qt::Key_Space);
  QKeyEvent other(QEvent::KeyRelease, Qt::Key_B, Qt::NoModifier);
  QCoreApplication::sendEvent(&target, &other);
  EXPECT_EQ(QList<int>{Qt::Key_A}, target.released);  // swallowed while panning
  EXPECT_TRUE(manager->spacePanActive());             // and another key does not end it
  QKeyEvent space(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier);
  // The manager has no widget and the target is unrelated to it, so the application filter is the
  // only way this release can end the pan.
  QCoreApplication::sendEvent(&target, &space);  // reaches the manager through the filter
  EXPECT_FALSE(manager->spacePanActive());
  EXPECT_EQ(kBrush, manager->CurrentToolName());
}

TEST_F(DocTools, TheWheelStepsTheBrushSizeOfABrushTool) {
  // Option 3 makes the wheel step the brush size. The settings object is shared by the whole
  // program, so the value set here lasts until it is set back.
  KLSettings::sharedInstance()->setScrollingControlsOption(3);
  KLToolManager* coreView = new KLToolManager(kHBXPreviewerCoreView, KLToolServices(apptest::context()));
  coreView->Init(nullptr, &host, &doc);
  coreView->SetCurrentTool(kBrush, 0);
  QSignalSpy bigger(coreView, &KLToolManager::incrementBrushSizeSignal);
  QSignalSpy smaller(coreView, &KLToolManager::decrementBrushSizeSignal);
  // Only a delta above 0 counts as bigger: 120 gives one increment, while 0 and -120 give the two
  // decrements expected below.
  for (int delta : {120, 0, -120}) {
    QWheelEvent wheel(QPointF(1, 1), QPointF(1, 1), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    coreView->OnPreviewWidgetWheelEvent(&wheel);
  }
  EXPECT_EQ(1, bigger.count());
  EXPECT_EQ(2, smaller.count());  // a delta of 0 makes it smaller
  // Option 0 serves twice: the next notch must leave the count at 1, and the shared setting is put
  // back for later tests.
  KLSettings::sharedInstance()->setScrollingControlsOption(0);
  QWheelEvent wheel(QPointF(1, 1), QPointF(1, 1), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  coreView->OnPreviewWidgetWheelEvent(&wheel);
  EXPECT_EQ(1, bigger.count());
  coreView->Release();
}

TEST_F(DocTools, BusyCursorShowsOnlyAfterItsDelay) {
  manager->StartBusyWaitCursor(200);
  EXPECT_EQ(KLToolManager::kBusyPending, manager->busyState());
  manager->StopBusyWaitCursor();
  // Waits longer than the 200 ms delay with the event loop running, so a timer that survived the
  // stop would have fired and shown the cursor.
  QTest::qWait(300);
  EXPECT_EQ(KLToolManager::kBusyIdle, manager->busyState());
  EXPECT_EQ(nullptr, QGuiApplication::overrideCursor());

  manager->StartBusyWaitCursor(50);
  QTest::qWait(200);
  EXPECT_EQ(KLToolManager::kBusyShown, manager->busyState());
  // An assertion because the next line dereferences the pointer, which is null while no override
  // cursor is set.
  ASSERT_NE(nullptr, QGuiApplication::overrideCursor());
  EXPECT_EQ(Qt::BusyCursor, QGuiApplication::overrideCursor()->shape());
  manager->SetBusyWaitCursorLocked(true);
  manager->StopBusyWaitCursor();  // locked: nothing
  EXPECT_NE(nullptr, QGuiApplication::overrideCursor());
  manager->SetBusyWaitCursorLocked(false);
  // The stop made under the lock was ignored, so it is made again after unlocking. The override
  // cursor belongs to the whole application and would otherwise stay for later tests.
  manager->StopBusyWaitCursor();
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
  // A cursor built from a picture reports BitmapCursor, so this also shows that the pan picture
  // was loaded rather than replaced by the arrow.
  EXPECT_EQ(Qt::BitmapCursor, widget.cursor().shape());
  EXPECT_EQ(Qt::BitmapCursor, changer.cursor().shape());
  changer.setCrossCursor();
  EXPECT_EQ(Qt::CrossCursor, widget.cursor().shape());
}

// ---- The preview widget's input and the wheel ---------------------------------------------------

TEST_F(DocTools, ThePreviewWidgetsInputDrivesTheManager) {
  // Held by a unique_ptr because the test destroys the widget before the manager further down.
  auto widget = std::make_unique<MavrelPreviewWidget>();
  widget->resize(100, 100);
  KLToolManager* old = new KLToolManager(kHBXPreviewerOld, KLToolServices(apptest::context()));
  old->Init(widget.get(), &host, &doc);
  auto* cursors = static_cast<KLCursorChanger*>(old->CursorChanger());
  EXPECT_EQ(widget.get(), cursors->parentWidget());
  old->setUseNewPreview(true);  // the cursor goes to the document's core view (none here)
  EXPECT_EQ(nullptr, cursors->parentWidget());
  old->setUseNewPreview(false);
  EXPECT_EQ(widget.get(), cursors->parentWidget());
  old->SetCurrentTool(kBrush, 0);
  // The manager owns the tool. This pointer is used only while the manager still keeps the brush.
  auto* brush = static_cast<RecordingTool*>(old->GetTool(kBrush));

  // A held button keeps Space from panning; after the release Space pans until let go.
  QTest::mousePress(widget.get(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  // Here the key goes through Qt's delivery to the widget, so the widget's handing on of its
  // events is tested along with the manager.
  QTest::keyPress(widget.get(), Qt::Key_Space);
  EXPECT_FALSE(old->spacePanActive());
  QTest::mouseRelease(widget.get(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  QTest::keyPress(widget.get(), Qt::Key_Space);
  EXPECT_TRUE(old->spacePanActive());
  EXPECT_EQ(kPan, old->CurrentToolName());
  QTest::keyRelease(widget.get(), Qt::Key_Space);
  EXPECT_EQ(kBrush, old->CurrentToolName());

  // The pointer in and out shows and hides the tool.
  QEvent enter(QEvent::Enter);
  QCoreApplication::sendEvent(widget.get(), &enter);
  EXPECT_TRUE(brush->IsVisible());
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(widget.get(), &leave);
  EXPECT_FALSE(brush->IsVisible());

  // A disabled preview leaves every tool disabled and hidden; enabled again, the current
  // tool comes back.
  widget->setEnabled(false);
  EXPECT_FALSE(brush->IsEnabled());
  EXPECT_FALSE(brush->IsVisible());
  widget->setEnabled(true);
  EXPECT_TRUE(brush->IsEnabled());
  // The pointer left before the widget was disabled, so here too enabling alone brings the tool
  // back into view.
  EXPECT_TRUE(brush->IsVisible());

  // The tab's widget may go before the document's manager: switching afterwards (the
  // pointer was last inside) must not reach for it.
  QCoreApplication::sendEvent(widget.get(), &enter);
  widget.reset();
  old->SetCurrentTool(kCrop, 0);
  EXPECT_EQ(kCrop, old->CurrentToolName());
  old->Release();
}

// What the view tools are asked to do, in order.
QStringList gViewCalls;

// The view tools as the wheel reaches them (their own set-up on the preview is skipped).
template <class Tool>
class ViewTool : public Tool {
 public:
  explicit ViewTool(QString tag) : mTag(std::move(tag)) {}
  // Calls the base controller's Init and steps over Tool's own, so the tool still gets its widget,
  // cursors, host and document but does none of the preview set-up.
  int32_t Init(MavrelPreviewWidget* widget, HBXCursorChanger* cursors, HBXHost* host, HBXDoc* doc) override {
    return HBXToolCtrlrBase::Init(widget, cursors, host, doc);
  }
  void UpdateCursor() override { gViewCalls << mTag + QStringLiteral(" cursor"); }

 protected:
  QString mTag;
};

// Q_OBJECT cannot be used in a class template, so each view tool gets a plain class on top of
// ViewTool. As these classes live in a .cpp file, the .moc include at the end is needed to build
// them.
class ZoomTool : public ViewTool<KLZoomToolCtrlr> {
  Q_OBJECT

 public:
  ZoomTool() : ViewTool(QStringLiteral("zoom")) {}
  // QString::number writes six significant digits, so a float such as 1.075 is logged as "1.075"
  // without its rounding error and can be compared as text.
  void ZoomToMagCurrentCenter(float mag) override { gViewCalls << mTag + QStringLiteral(" centre ") + QString::number(mag); }
};

class PanTool : public ViewTool<KLPanToolCtrlr> {
  Q_OBJECT

 public:
  PanTool() : ViewTool(QStringLiteral("pan")) {}

 public slots:
  // Declared as a slot of this class: Qt looks slots up by name from the most derived class
  // upwards, so a call by name arrives here and not in the base class.
  void PanAmountChangedSlot(ZRPoint amount) { gViewCalls << mTag + QStringLiteral(" pan %1,%2").arg(amount.x).arg(amount.y); }
};

class PanZoomTool : public ViewTool<KLPanZoomToolCtrlr> {
  Q_OBJECT

 public:
  PanZoomTool() : ViewTool(QStringLiteral("panzoom")) {}
  // Logged as "mag" where ZoomTool logs "centre", so the expected lists also show which zoom call
  // was used.
  void ZoomToMag(float mag) override { gViewCalls << mTag + QStringLiteral(" mag ") + QString::number(mag); }

 public slots:
  void PanAmountChangedSlot(ZRPoint amount) { gViewCalls << mTag + QStringLiteral(" pan %1,%2").arg(amount.x).arg(amount.y); }
};

class ZoomDoc : public FakeDoc {
 public:
  // The wheel works out the new zoom from this value. The recording tools do not write it back, so
  // a case's result never leaks into the next.
  float currentZoom() override { return zoom; }
  float zoom = 1.0f;
};

TEST_F(DocTools, TheWheelZoomsOrPansAsThePreferenceSays) {
  KLToolFactory::add(kHBXPreviewerToolZoom, [](HBXPreviewerToolName, const KLToolServices&) { return new ZoomTool(); });
  // Replaces the recording pan tool from SetUp. TearDown restores this id, which is why the list
  // at the end of the test leaves it out.
  KLToolFactory::add(kPan, [](HBXPreviewerToolName, const KLToolServices&) { return new PanTool(); });
  KLToolFactory::add(kHBXPreviewerToolPanZoom,
                     [](HBXPreviewerToolName, const KLToolServices&) { return new PanZoomTool(); });
  KLToolFactory::add(kHBXPreviewerToolCrop2,
                     [](HBXPreviewerToolName, const KLToolServices&) { return new RecordingTool(false, false); });
  MavrelPreviewWidget widget;
  widget.resize(100, 100);
  ZoomDoc zoomDoc;
  KLToolManager* old = new KLToolManager(kHBXPreviewerOld, KLToolServices(apptest::context()));
  old->Init(&widget, &host, &zoomDoc);
  KLToolManager* coreView = new KLToolManager(kHBXPreviewerCoreView, KLToolServices(apptest::context()));
  coreView->Init(nullptr, &host, &zoomDoc);

  const QPointF inside(10, 10), outside(500, 500);
  struct Case {
    const char* what;
    HBXPreviewer kind;
    int option;
    QPoint angle;
    float zoom;
    QStringList expected;
    QPointF at = QPointF(10, 10);
    Qt::ScrollPhase phase = Qt::NoScrollPhase;
    Qt::MouseEventSource source = Qt::MouseEventNotSynthesized;
    // By default no tool is current, so the zoom and pan calls expected below show that the wheel
    // finds its view tool by itself and not through the current tool.
    HBXPreviewerToolName current = kHBXPreviewerToolUnknown;
  };
  // The zoom step is added, not multiplied: a notch of 120 is worth 0.075, so 1.0 gives 1.075,
  // 3.99 gives 4.065 and is cut to 4, and 0.05 gives -0.025 and is raised to 0.02. In the touchpad
  // row the delta itself counts in hundredths, so 10 gives 1.1. Panning passes the angle on
  // unchanged. The old previewer uses separate zoom and pan tools, the core view one tool for
  // both.
  const Case cases[] = {
      {"a notch zooms in by 7.5 %", kHBXPreviewerOld, 1, {0, 120}, 1.0f, {"zoom centre 1.075", "zoom cursor"}},
      {"and out", kHBXPreviewerOld, 1, {0, -120}, 1.0f, {"zoom centre 0.925", "zoom cursor"}},
      {"at most 400 %", kHBXPreviewerOld, 1, {0, 120}, 3.99f, {"zoom centre 4", "zoom cursor"}},
      {"at least 2 %", kHBXPreviewerOld, 1, {0, -120}, 0.05f, {"zoom centre 0.02", "zoom cursor"}},
      {"a touchpad's delta is the step", kHBXPreviewerOld, 1, {0, 10}, 1.0f, {"zoom centre 1.1", "zoom cursor"},
       inside, Qt::ScrollUpdate, Qt::MouseEventSynthesizedBySystem},
      {"a step too small to change the zoom does nothing", kHBXPreviewerOld, 1, {0, 7}, 1.0f, {}},
      {"a gesture's start does not zoom", kHBXPreviewerOld, 1, {0, 120}, 1.0f, {}, inside, Qt::ScrollBegin},
      {"a horizontal wheel does not zoom", kHBXPreviewerOld, 1, {120, 0}, 1.0f, {}},
      {"outside the preview nothing happens", kHBXPreviewerOld, 1, {0, 120}, 1.0f, {}, outside},
      {"the core view zooms through the pan-zoom tool", kHBXPreviewerCoreView, 1, {0, 120}, 1.0f,
       {"panzoom mag 1.075", "panzoom cursor"}},
      {"not while the core view crops", kHBXPreviewerCoreView, 1, {0, 120}, 1.0f, {}, inside, Qt::NoScrollPhase,
       Qt::MouseEventNotSynthesized, kHBXPreviewerToolCrop2},
      {"pans down", kHBXPreviewerOld, 2, {0, 120}, 1.0f, {"pan pan 0,120"}},
      {"pans sideways", kHBXPreviewerOld, 2, {-120, 0}, 1.0f, {"pan pan -120,0"}},
      {"the core view pans through the pan-zoom tool", kHBXPreviewerCoreView, 2, {0, -120}, 1.0f,
       {"panzoom pan 0,-120"}},
      {"no preference, nothing", kHBXPreviewerOld, 0, {0, 120}, 1.0f, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KLSettings::sharedInstance()->setScrollingControlsOption(c.option);
    zoomDoc.zoom = c.zoom;
    KLToolManager* target = c.kind == kHBXPreviewerOld ? old : coreView;
    target->SetCurrentTool(c.current, 0);
    // Cleared after the switch, so that anything a view tool logs while tools change is not taken
    // for the wheel's work.
    gViewCalls.clear();
    // sendEvent does not check the position against the widget, so the event at 500,500 is
    // delivered all the same and has to be turned down by its coordinates.
    QWheelEvent wheel(c.at, c.at, QPoint(), c.angle, Qt::NoButton, Qt::NoModifier, c.phase, false, c.source);
    if (target == old) QCoreApplication::sendEvent(&widget, &wheel);  // as the widget hands it on
    else target->OnPreviewWidgetWheelEvent(&wheel);
    // Compares the whole list, so an empty expectation proves that no view tool was called at all,
    // and the cursor update must follow the zoom.
    EXPECT_EQ(c.expected, gViewCalls);
  }
  KLSettings::sharedInstance()->setScrollingControlsOption(0);
  // Released while the widget and the zoom document, both locals of this test, still exist.
  old->Release();
  coreView->Release();
  tooltest::restoreTools({kHBXPreviewerToolZoom, kHBXPreviewerToolPanZoom, kHBXPreviewerToolCrop2});
}

}  // namespace

#include "DocToolsTest.moc"
