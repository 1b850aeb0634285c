// The retouch brushes of the core view: a stroke becomes one retouch bundle of its kind
// and one undo step that writes its pixels into the base image; failures and cancels
// leave neither; the clone stamp's anchor, offset and source image.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"
#include "EditCommandsTestSupport.h"

#include "KLRetouchToolCtrlrBlemish2.h"
#include "KLRetouchToolCtrlrClone2.h"
#include "KLRetouchToolCtrlrErase2.h"
#include "PCModel.h"
#include "PCStackCtrlr.h"
#include "ZRCoreStackBundleRetouch.h"

#include <HBX/HBXUndoStack.h>
#include <ZRTestSupport.h>

#include <ZRQtStack/ZRCoreFilterRadialGradientStroke.h>
#include <ZRQtPixels/ZRCoreImage.h>
#include <ZRQtStack/ZRCoreStackGroup.h>
#include <ZRQtStack/ZRCoreStackItem.h>
#include <ZRQtView/ZRCoreViewOverlayRoundBrush.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>

#include <ZRCore/ZRImage.h>

#include <CoreFoundation/CFString.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

using edittest::NewStack;
using edittest::Ref;

// Points used by the tests, such as the spot at (40, 30) and the clone strokes at (60, 40) and
// (70, 30), must stay inside these bounds, brush radius included.
constexpr int32_t kWidth = 96, kHeight = 64;

// An 8-bit RGB photo whose pixels the function gives (0 .. 255, one value per plane).
__ZRImage* photo(const std::function<uint8_t(int, int, int)>& value) {
  // Planes are interleaved: pixel (x, y) starts at (y * 96 + x) * 3, and one row takes 288 bytes.
  // The size_t casts keep the arithmetic out of int.
  std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 3);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      for (int p = 0; p < 3; ++p) pixels[(size_t(y) * kWidth + x) * 3 + p] = value(x, y, p);
  __ZRImage* image = nullptr;
  // EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and so cannot stand
  // in a function that returns one.
  EXPECT_EQ(0, ZRImageCreateWithParams2(ZRRect{0, 0, kWidth, kHeight}, 8, 3, kZRColorSpaceRGB, 0,
                                        kZRImageDataSourceTiled, &image));
  EXPECT_EQ(0, ZRImageWrite2(image, ZRRect{0, 0, kWidth, kHeight}, 0, 2, pixels.data(), kWidth * 3, 0));
  // The caller gets the one reference made here; setBase() gives it up after handing the image to
  // the stack.
  return image;
}

// Reads planes 0 to 2 back in the layout photo() writes, so that two snapshots can be compared as
// whole vectors with ==.
std::vector<uint8_t> pixels(__ZRImage* image) {
  std::vector<uint8_t> out(size_t(kWidth) * kHeight * 3);
  EXPECT_EQ(0, ZRImageRead2(image, ZRRect{0, 0, kWidth, kHeight}, 0, 2, out.data(), kWidth * 3, 0));
  return out;
}

// x and y must lie inside the photo, as operator[] does no range check. Pixel (60, 40) of plane 0
// is byte (40 * 96 + 60) * 3 = 11700.
uint8_t at(const std::vector<uint8_t>& image, int x, int y, int plane = 0) {
  return image[(size_t(y) * kWidth + x) * 3 + plane];
}

// The squared limit of 20 lets in offsets up to 4 along an axis (16) but not 5 (25), so the spot
// spans x = 36 to 44. It holds 69 pixels.
bool inSpot(int x, int y) { return (x - 40) * (x - 40) + (y - 30) * (y - 30) <= 20; }  // 9 px across

// A blemish or eraser that answers the code of its configuration as the test says.
template <class Tool>
class Scripted : public Tool {
 public:
  Scripted() : Tool(KLToolServices(apptest::context())) {}
  int32_t answer = 0;

 protected:
  // With a code other than 0 the tool's own configuration is not run at all; the code goes
  // straight back to the stroke handling, which must treat it as the result.
  int32_t runConfiguration(PCStackConfig& config, bool synchronous) override {
    return answer == 0 ? Tool::runConfiguration(config, synchronous) : answer;
  }
};

// Holds one stack, one undo history and at most one tool at a time. The mouse helpers call the
// tool's handlers directly, with no view in between, so a test must call use() before it sends
// events.
class retouch_coreview : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    fresh();
  }
  void TearDown() override { dropTool(); }
  // A new photo without strokes, an empty history and no tool.
  void fresh() {
    // The old tool and the old undo steps go first, while the stack they worked on still exists;
    // the assignment below then lets that stack go.
    dropTool();
    mStack = std::make_unique<Ref<PCStackCtrlr>>(NewStack(kWidth, kHeight));
    stack()->setModelID(QStringLiteral("retouch-coreview-photo"));
  }
  void dropTool() {
    // Steps are cleared before the tool is released. Setting mTool to null makes a second call
    // harmless, as when fresh() runs on a fixture that has no tool yet.
    mUndo.clear();
    if (mTool) mTool->Release();
    mTool = nullptr;
  }
  PCStackCtrlr* stack() const { return mStack->get(); }
  // Takes over the caller's reference. The release comes after setBaseImage(), so the image lives
  // on through the stack, and tests read it back from baseImage().
  void setBase(__ZRImage* image) {
    stack()->setBaseImage(image);
    ZRImageRelease(image);
  }
  // Takes over the reference from new, which dropTool() releases later. Call fresh() or dropTool()
  // before a second use(), or the pointer to the first tool is overwritten.
  template <class Tool>
  Tool* use(Tool* tool) {
    tool->setStackCtrlr(stack());
    tool->SetUndoStack(&mUndo);
    mTool = tool;
    return tool;
  }
  void mouse(QEvent::Type type, QPointF at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Qt reports in buttons() the state after the event, hence no button on release. A move is
    // sent with the left button held, even where a test means plain hovering.
    QMouseEvent event(type, at, Qt::LeftButton, type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      modifiers);
    if (type == QEvent::MouseButtonPress) mTool->handleMouseDown(&event);
    else if (type == QEvent::MouseMove) mTool->handleMouseMove(&event);
    else mTool->handleMouseUp(&event);
  }
  // Sends four events but three positions, since the release repeats the last one. From (39, 30)
  // to (41, 30) the first move lands on (40, 30); equal end points make a click with two moves on
  // the spot.
  void stroke(QPointF from, QPointF to) {
    mouse(QEvent::MouseButtonPress, from);
    mouse(QEvent::MouseMove, (from + to) / 2);
    mouse(QEvent::MouseMove, to);
    mouse(QEvent::MouseButtonRelease, to);
  }
  ZRCoreStackGroup* retouchGroup() const { return stack()->retouchGroup(); }
  // A stack may have no retouch group yet, and that counts as zero bundles.
  int bundleCount() const { return retouchGroup() ? retouchGroup()->bundleCount() : 0; }

  std::unique_ptr<Ref<PCStackCtrlr>> mStack;
  HBXUndoStack mUndo;
  KLRetouchToolCtrlrBase2* mTool = nullptr;  // one reference
};

TEST_F(retouch_coreview, AStrokeIsOneBundleOfItsKindAndOneStepThatUndoesExactly) {
  struct Case {
    const char* name;
    // A factory rather than a tool, so that the tool is created after fresh() has dropped the one
    // of the case before.
    std::function<KLRetouchToolCtrlrBase2*()> make;
    QString classID;
    HBXPreviewerToolName id;
  };
  const Case cases[] = {
      {"blemish", [] { return new KLRetouchToolCtrlrBlemish2(KLToolServices(apptest::context())); }, PCModel::kBundleRetouchBlemish,
       kHBXPreviewerToolBlemishBrush2},
      {"eraser", [] { return new KLRetouchToolCtrlrErase2(KLToolServices(apptest::context())); }, PCModel::kBundleRetouchErase,
       kHBXPreviewerToolKestinEraser2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    // Flat grey with a dark spot of 9 pixels across.
    setBase(photo([](int x, int y, int) { return inSpot(x, y) ? 25 : 128; }));
    // Taken before the tool is attached; both the untouched area and the undo are measured against
    // this copy.
    const std::vector<uint8_t> before = pixels(stack()->baseImage());
    KLRetouchToolCtrlrBase2* tool = use(c.make());
    EXPECT_EQ(c.id, tool->Name());
    tool->setBrushSize(24);
    tool->setFeatherPercent(30);
    tool->setOpacity(100);
    QSignalSpy begun(tool, &KLRetouchToolCtrlrBase2::beginRetouchTool);
    QSignalSpy ended(tool, &KLRetouchToolCtrlrBase2::endRetouchTool);
    stroke(QPointF(39, 30), QPointF(41, 30));

    EXPECT_EQ(1, begun.count());
    EXPECT_EQ(1, ended.count());
    EXPECT_FALSE(tool->strokeActive());
    EXPECT_FALSE(tool->roundBrushLayer()->isPainting());
    // These two must stop the test on failure, since bundleAtIndex(0) below needs a bundle to be
    // there.
    ASSERT_EQ(1, mUndo.count());
    ASSERT_EQ(1, bundleCount());
    auto* bundle = dynamic_cast<ZRCoreStackBundleRetouch*>(retouchGroup()->bundleAtIndex(0));
    ASSERT_NE(nullptr, bundle);
    EXPECT_EQ(c.classID, bundle->classID());
    ASSERT_NE(nullptr, bundle->strokeFilter());
    ASSERT_EQ(1, bundle->strokeFilter()->strokes().size());
    EXPECT_EQ(3, bundle->strokeFilter()->strokes()[0].elements().size()) << "the press and both moves";
    if (c.classID == PCModel::kBundleRetouchBlemish) {
      // The brush size reaches the filter as its texture size, and the opacity of 100 percent as a
      // fraction of 1.0.
      EXPECT_EQ(24, bundle->stackItemBlemish()->paramInt(CFSTR(ZRPARAM_kBlemishFilterTextureSize)));
      EXPECT_FLOAT_EQ(1.0f, bundle->stackItemBlemish()->paramFloat(CFSTR(ZRPARAM_kBlemishFilterOpacity)));
    }

    // The spot is gone from the base image; what the brush did not reach is untouched.
    const std::vector<uint8_t> after = pixels(stack()->baseImage());
    double spot = 0;
    int count = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        // One plane is enough here because the photo is grey. The mean is used since single filled
        // pixels may differ a little.
        if (inSpot(x, y)) {
          spot += at(after, x, y);
          ++count;
        }
        // 13 is the brush radius of 12 plus the one pixel by which the stroke's ends, x = 39 and x
        // = 41, lie off the centre at 40.
        const bool reached = std::hypot(x - 40, y - 30) <= 13;
        if (!reached) {
          // ASSERT ends the test at the first changed pixel instead of reporting thousands of
          // them.
          ASSERT_EQ(at(before, x, y), at(after, x, y)) << x << "," << y;
        }
      }
    // The tolerance is 2.56 grey levels, so the mean must come from 25 up to between 125.44 and
    // 130.56.
    EXPECT_NEAR(128.0, spot / count, 128.0 * 0.02) << "the spot takes the grey around it";

    // Undo must take back the pixels and the bundle together, and redo must bring both back byte
    // for byte without a new stroke.
    mUndo.undo();
    EXPECT_EQ(before, pixels(stack()->baseImage()));
    EXPECT_EQ(0, bundleCount());
    mUndo.redo();
    EXPECT_EQ(after, pixels(stack()->baseImage()));
    EXPECT_EQ(1, bundleCount());
  }
}

TEST_F(retouch_coreview, FailedCancelledAndEmptyStrokesLeaveNoStepAndLogOnlyFailures) {
  struct Case {
    const char* name;
    int32_t answer;      // the configuration's code (0: it runs)
    bool base;           // the stack has a base image
    QPointF at;          // where the stroke is drawn
    int32_t loggedCode;  // logged event, 0 for none
  };
  const Case cases[] = {
      {"cancelled", 1007, true, {40, 30}, 0},
      {"no base image", 0, false, {40, 30}, 1016},
      {"off the photo", 0, true, {-400, -400}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    // Without this call the stack made by fresh() has no base image, which is the condition of the
    // second case.
    if (c.base) setBase(photo([](int x, int y, int) { return inSpot(x, y) ? 25 : 128; }));
    auto* tool = use(new Scripted<KLRetouchToolCtrlrBlemish2>());
    tool->answer = c.answer;
    tool->setBrushSize(20);
    QSignalSpy ended(tool, &KLRetouchToolCtrlrBase2::endRetouchTool);
    // Starts after the tool is set up, so that the counts cover the stroke alone.
    zrtest::LogCapture log;
    // The stroke is one pixel long. At (-400, -400) a brush of 20 pixels is far from the photo and
    // cannot touch it.
    stroke(c.at, c.at + QPointF(1, 0));
    EXPECT_EQ(0, mUndo.count());
    EXPECT_EQ(0, bundleCount());
    EXPECT_EQ(1, ended.count()) << "the stroke still ends";
    if (c.loggedCode) {
      EXPECT_EQ(1, log.events(c.loggedCode)) << log.all();
    } else {
      EXPECT_EQ(0, log.total()) << log.all();
    }
  }
  // A release without a press does nothing.
  QSignalSpy ended(mTool, &KLRetouchToolCtrlrBase2::endRetouchTool);
  // The tool is still the one of the last case, as fresh() has not run since; its stroke has
  // already ended, so this release has no press to belong to.
  mouse(QEvent::MouseButtonRelease, QPointF(40, 30));
  EXPECT_EQ(0, ended.count());
}

TEST_F(retouch_coreview, BrushSizesEndAtTheToolsOwnLimit) {
  struct Case {
    KLRetouchToolCtrlrBase2* tool;
    int largest;
  };
  for (const Case& c : {Case{new KLRetouchToolCtrlrBlemish2(KLToolServices(apptest::context())), 500},
                        Case{new KLRetouchToolCtrlrErase2(KLToolServices(apptest::context())), 500},
                        Case{new KLRetouchToolCtrlrClone2(KLToolServices(apptest::context())), 1500}}) {
    // 5000 is above both limits, so the setter has to cut it to 500 or 1500, and brushSizeMax()
    // must name the same number.
    c.tool->setBrushSize(5000);
    EXPECT_EQ(c.largest, c.tool->brushSize()) << c.tool->Name();
    EXPECT_EQ(c.largest, c.tool->brushSizeMax());
    // These tools never pass through use(), so the loop gives up their references itself.
    c.tool->Release();
  }
}

class retouch_coreview_clone : public retouch_coreview {
 protected:
  void SetUp() override {
    retouch_coreview::SetUp();
    // Every pixel differs from its neighbours, so a copy from the wrong place shows.
    setBase(photo([](int x, int y, int p) { return uint8_t((x * 7 + y * 13 + p * 5) % 200 + 20); }));
    // Values run from 20 to 219. In plane 0, (20, 20) gives 400 % 200 + 20 = 20 and (60, 40) gives
    // 940 % 200 + 20 = 160, so a copy between them is plain to see.
    mBefore = pixels(stack()->baseImage());
    mClone = use(new KLRetouchToolCtrlrClone2(KLToolServices(apptest::context())));
    // A small hard brush at full opacity copies the centre pixel unmixed, and keeps the strokes of
    // the first test clear of each other and of their sources.
    mClone->setBrushSize(6);
    mClone->setFeatherPercent(0);
    mClone->setOpacity(100);
  }
  // Sends Alt both as key events and as the modifier of the mouse events. The key goes up after
  // the button, so the whole click happens with Alt held.
  void altClick(QPointF at) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    mClone->handleKeyPress(&press);
    mouse(QEvent::MouseButtonPress, at, Qt::AltModifier);
    mouse(QEvent::MouseButtonRelease, at, Qt::AltModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    mClone->handleKeyRelease(&release);
  }

  std::vector<uint8_t> mBefore;
  // Released through mTool in dropTool(); releasing it here as well would drop one reference too
  // many.
  KLRetouchToolCtrlrClone2* mClone = nullptr;  // lent (mTool)
};

TEST_F(retouch_coreview_clone, TheFirstStrokeFixesTheOffsetAndEachStrokeCopiesTheSourceAsOneStep) {
  altClick(QPointF(20, 20));
  EXPECT_TRUE(mClone->hasAnchor());
  EXPECT_FALSE(mClone->hasOffset());
  EXPECT_EQ(0, mUndo.count()) << "Alt-click only chooses the source";

  stroke(QPointF(60, 40), QPointF(60, 40));
  ASSERT_TRUE(mClone->hasOffset());
  // The offset is the anchor minus the start of the stroke: 20 - 60 = -40 and 20 - 40 = -20.
  EXPECT_FLOAT_EQ(-40, mClone->cloneOffset().x);
  EXPECT_FLOAT_EQ(-20, mClone->cloneOffset().y);
  ASSERT_EQ(1, mUndo.count());
  std::vector<uint8_t> after = pixels(stack()->baseImage());
  for (int p = 0; p < 3; ++p) EXPECT_EQ(at(mBefore, 20, 20, p), at(after, 60, 40, p)) << p;
  auto* bundle = dynamic_cast<ZRCoreStackBundleRetouch*>(retouchGroup()->bundleAtIndex(0));
  ASSERT_NE(nullptr, bundle);
  EXPECT_EQ(PCModel::kBundleRetouchClone, bundle->classID());
  EXPECT_FLOAT_EQ(1.0f, bundle->stackItemClone()->paramFloat(CFSTR(ZRPARAM_kCloneFilterOpacity)));

  // A second stroke elsewhere keeps the offset instead of going back to the anchor.
  stroke(QPointF(70, 30), QPointF(70, 30));
  ASSERT_EQ(2, mUndo.count());
  after = pixels(stack()->baseImage());
  // With the offset kept, (70, 30) reads from (30, 10), whose plane 0 value is 160. Going back to
  // the anchor would give 20. The first stroke did not touch (30, 10), so mBefore still holds the
  // right value.
  for (int p = 0; p < 3; ++p) EXPECT_EQ(at(mBefore, 30, 10, p), at(after, 70, 30, p)) << p;

  mUndo.undo();
  mUndo.undo();
  EXPECT_EQ(mBefore, pixels(stack()->baseImage()));
  EXPECT_EQ(0, bundleCount());
}

TEST_F(retouch_coreview_clone, AnAnchorAtTheOriginCountsAndAStrokeWithoutOneOnlyWarns) {
  {
    // The block ends this answerer before the next one is made, so the later check for no requests
    // starts from an empty list.
    apptest::ScopedAnswerer answers({0});
    QSignalSpy begun(mClone, &KLRetouchToolCtrlrBase2::beginRetouchTool);
    QSignalSpy ended(mClone, &KLRetouchToolCtrlrBase2::endRetouchTool);
    stroke(QPointF(30, 30), QPointF(31, 30));
    // The press, two moves and release together raise a single request; the index below relies on
    // it being there.
    ASSERT_EQ(size_t{1}, answers.requests.size());
    EXPECT_TRUE(answers.requests[0].text.contains(QStringLiteral("anchor point")));
    EXPECT_EQ(0, begun.count());
    EXPECT_EQ(0, ended.count()) << "the release of a refused press applies nothing";
    EXPECT_EQ(0, mUndo.count());
    EXPECT_EQ(mBefore, pixels(stack()->baseImage()));
  }
  apptest::ScopedAnswerer answers({0});
  altClick(QPointF(0, 0));
  ASSERT_TRUE(mClone->hasAnchor());
  stroke(QPointF(30, 30), QPointF(30, 30));
  EXPECT_TRUE(answers.requests.empty()) << "(0, 0) is an anchor like any other";
  ASSERT_EQ(1, mUndo.count());
  EXPECT_FLOAT_EQ(-30, mClone->cloneOffset().x);
  const std::vector<uint8_t> after = pixels(stack()->baseImage());
  for (int p = 0; p < 3; ++p) EXPECT_EQ(at(mBefore, 0, 0, p), at(after, 30, 30, p)) << p;
}

TEST_F(retouch_coreview_clone, TheSourceImageShowsOnlyWhileActiveAndFollowsTheStack) {
  mClone->OrderIn();
  altClick(QPointF(20, 20));
  EXPECT_EQ(nullptr, mClone->cloneImage()) << "the pointer is not over the view yet";
  mouse(QEvent::MouseMove, QPointF(50, 30));
  ZRCoreImage* first = mClone->cloneImage();
  ASSERT_NE(nullptr, first);
  ZRCoreViewOverlayRoundBrush* layer = mClone->roundBrushLayer();
  EXPECT_EQ(ZRCoreViewOverlayRoundBrush::kClone, layer->drawingMode());
  EXPECT_FALSE(layer->cloneImage().isNull());
  // No stroke has fixed an offset yet, so the overlay's source is the anchor itself.
  EXPECT_FLOAT_EQ(20, layer->cloneSource().x);
  EXPECT_FLOAT_EQ(1.0f, layer->cloneOpacity());

  // Pointer moves only repaint; a change of the stack (here the tool's own stroke, as a
  // listener of the stack) renders the source again.
  first->AddRef();
  mouse(QEvent::MouseMove, QPointF(52, 30));
  EXPECT_EQ(first, mClone->cloneImage());
  // The tool hears of its own stroke only while it is registered, so it is added for just this
  // stroke.
  stack()->addListener(mClone);
  stroke(QPointF(50, 30), QPointF(50, 30));
  stack()->removeListener(mClone);
  ASSERT_EQ(1, mUndo.count());
  // Checked apart from the next line, because a null image would also differ from the first one.
  EXPECT_NE(nullptr, mClone->cloneImage());
  EXPECT_NE(first, mClone->cloneImage());
  first->Release();

  // Leaving the view drops it; the first move back makes it again; ordering out drops it.
  mClone->onLeaveEvent(nullptr);
  EXPECT_EQ(nullptr, mClone->cloneImage());
  EXPECT_TRUE(layer->cloneImage().isNull());
  mClone->onEnterEvent(nullptr);
  mouse(QEvent::MouseMove, QPointF(50, 30));
  EXPECT_NE(nullptr, mClone->cloneImage());
  mClone->OrderOut();
  EXPECT_EQ(nullptr, mClone->cloneImage());
}

}  // namespace
