// The magic dropper: what a press samples, the colour range it finds, and how a drag
// reports its anchor.
#include "AppTestSupport.h"

#include "PCMagicDropperToolCtrlr.h"

#include <ZRCore/ZRImage.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// A dropper over a photo of one colour, 100 x 80, recording the rectangles it samples.
class FixtureDropper : public PCMagicDropperToolCtrlr {
 public:
  FixtureDropper() : PCMagicDropperToolCtrlr(nullptr) {}
  float colour[4] = {0.5f, 0.5f, 0.5f, 1.0f};
  // Zero lets a real image be made. Any other value is handed back as the result, with the image
  // left null.
  int32_t failWith = 0;  // what making the sample answers instead of pixels
  QList<ZRRect> sampled;

 protected:
  // Being protected, it stops a test from deleting the dropper or placing it on the stack, so the
  // fixture's TearDown ends its life through Release.
  ~FixtureDropper() override = default;
  ZRRectF photoRectAt100() const override { return ZRRectF{0, 0, 100, 80}; }
  int32_t createImageForRect(ZRRect rect, __ZRImage*& image) override {
    // The rectangle is noted before any failure is returned, so a press whose sample fails is
    // still recorded here.
    sampled << rect;
    image = nullptr;
    if (failWith != 0) return failWith;
    int32_t result = ZRImageCreateWithParams2(rect, 32, 4, kZRColorSpaceRGB, 1, kZRImageDataSourceTiled, &image);
    // The fill runs only after a successful creation, because a failed one may leave no image to
    // paint.
    if (result == 0) result = ZRImageFillColor(image, colour, 0, 3);
    return result;
  }
};

class pctools_MagicDropper : public ::testing::Test {
 protected:
  void SetUp() override { apptest::App(); }
  void TearDown() override { mTool->Release(); }
  void paint(float r, float g, float b) {
    mTool->colour[0] = r;
    mTool->colour[1] = g;
    mTool->colour[2] = b;
  }
  FixtureDropper* mTool = new FixtureDropper();
};

bool sameRect(ZRRect a, ZRRect b) { return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height; }

TEST_F(pctools_MagicDropper, APressSamplesThreeByThreeClippedToThePhotoAndFindsTheRange) {
  QSignalSpy outOfRange(mTool, &PCMagicDropperToolCtrlr::dropperOutOfRangeSignal);
  QSignalSpy changed(mTool, &PCMagicDropperToolCtrlr::colorResponseChangedSignal);
  struct Case {
    ZRPointF at;
    ZRRect sampled;
  };
  paint(0.9f, 0.1f, 0.1f);
  // The sample runs from one pixel before the pressed pixel to one after it. For (50.2, 40.7) the
  // pixel is (50, 40), which gives 49, 39 with three each way. At (0.5, 0.5) the column and row at
  // -1 fall off the photo, and at (99.9, 79.9) those at 100 and 80 do, which leaves two by two.
  for (const Case& c : {Case{{0.5f, 0.5f}, {0, 0, 2, 2}}, Case{{50.2f, 40.7f}, {49, 39, 3, 3}},
                        Case{{99.9f, 79.9f}, {98, 78, 2, 2}}}) {
    mTool->sampled.clear();
    mTool->press(c.at);
    ASSERT_EQ(1, mTool->sampled.size()) << c.at.x;
    EXPECT_TRUE(sameRect(c.sampled, mTool->sampled.first())) << c.at.x;
    EXPECT_EQ(0, mTool->responseIndex()) << "red";
    mTool->release();
  }
  EXPECT_EQ(0, outOfRange.count());
  // Each of the three releases reports once, and the last one carries 0, the index found for red.
  ASSERT_EQ(3, changed.count());
  EXPECT_EQ(0, changed.last().at(0).toInt());

  // Outside the photo nothing is sampled.
  mTool->sampled.clear();
  mTool->press(ZRPointF{-5, -5});
  EXPECT_TRUE(mTool->sampled.isEmpty());
}

TEST_F(pctools_MagicDropper, GreyAndFailedSamplesReportNoRangeNeverThePreviousOne) {
  QSignalSpy outOfRange(mTool, &PCMagicDropperToolCtrlr::dropperOutOfRangeSignal);
  QSignalSpy changing(mTool, &PCMagicDropperToolCtrlr::colorResponseChangingSignal);
  QSignalSpy changed(mTool, &PCMagicDropperToolCtrlr::colorResponseChangedSignal);

  // A grey is out of range and ends the drag at once; the release still reports.
  paint(0.5f, 0.5f, 0.5f);
  mTool->press(ZRPointF{20, 20});
  EXPECT_EQ(1, outOfRange.count());
  EXPECT_FALSE(mTool->dragging());
  // The press on grey has already ended the drag, so this move must not announce a range that is
  // still changing.
  mTool->move(ZRPointF{30, 20});
  EXPECT_EQ(0, changing.count());
  mTool->release();
  ASSERT_EQ(1, changed.count());
  EXPECT_EQ(-1, changed.last().at(0).toInt());

  // A blue range, then a press whose sample fails: that drag reports no range.
  paint(0.1f, 0.2f, 0.9f);
  mTool->press(ZRPointF{20, 20});
  const int blue = mTool->responseIndex();
  // The exact index is left open. It has to be above 0 so that it differs both from red and from
  // the -1 that means no range.
  EXPECT_GT(blue, 0);
  mTool->release();
  EXPECT_EQ(blue, changed.last().at(0).toInt());
  // These presses follow a successful blue drag, so an index left over from it would show up as
  // blue instead of -1. Unlike a grey, a failed sample keeps the drag going, and the move still
  // reports.
  for (int32_t failure : {1003, 1007}) {
    mTool->failWith = failure;
    mTool->press(ZRPointF{20, 20});
    EXPECT_TRUE(mTool->dragging());
    mTool->move(ZRPointF{25, 20});
    EXPECT_EQ(-1, changing.last().at(1).toInt()) << failure;
    mTool->release();
    EXPECT_EQ(-1, changed.last().at(0).toInt()) << failure;
  }
  EXPECT_EQ(1, outOfRange.count()) << "only a grey tells the user";
}

TEST_F(pctools_MagicDropper, TheAnchorMovesWhereTheDragTurnsRound) {
  QSignalSpy changing(mTool, &PCMagicDropperToolCtrlr::colorResponseChangingSignal);
  paint(0.1f, 0.9f, 0.1f);
  mTool->move(ZRPointF{40, 10});
  EXPECT_EQ(0, changing.count()) << "moving without a press says nothing";

  mTool->press(ZRPointF{10, 10});
  struct Step {
    float x;
    float anchor;
  };
  // Leftward first keeps the press point; each turn after that moves the anchor there.
  const Step steps[] = {{5, 10}, {8, 8}, {30, 8}, {25, 25}, {20, 25}, {22, 22}, {40, 22}};
  // The press is at 10. Moving to 5 keeps anchor 10, and turning right to 8 sets the anchor to 8,
  // the first point reported after the turn and not the extreme 5. The move to 30 keeps 8, the
  // turn to 25 sets 25, 20 keeps it, the turn to 22 sets 22, and 40 keeps that.
  for (const Step& s : steps) {
    mTool->move(ZRPointF{s.x, 10});
    // The signal carries the current point first, then the range index, then the anchor.
    const auto current = changing.last().at(0).value<ZRPointF>();
    const auto anchor = changing.last().at(2).value<ZRPointF>();
    EXPECT_FLOAT_EQ(s.x, current.x);
    EXPECT_FLOAT_EQ(s.anchor, anchor.x) << s.x;
    EXPECT_EQ(mTool->responseIndex(), changing.last().at(1).toInt());
  }
  EXPECT_EQ(int(std::size(steps)), changing.count());
}

TEST_F(pctools_MagicDropper, TheLargestComponentNamesTheRange) {
  struct Case {
    float c[6];
    int range;
  };
  const Case cases[] = {
      {{0, 0, 0, 0, 0, 0}, -1},           {{0.005f, 0.009f, 0, 0, 0, 0}, -1},
      {{0.2f, 0.5f, 0.5f, 0, 0, 0}, 1},   {{0, 0, 0, 0, 0, 0.3f}, 5},
      {{-1, -2, -3, -4, -5, -6}, -1},     {{0.02f, 0, 0, 0, 0, 0}, 0},
  };
  // An index is given only when the largest component is big enough: 0.009 still counts as
  // nothing, while 0.02 counts. On a tie the first wins, so 0.5 at places 1 and 2 gives 1. When
  // every component is negative the answer is -1.
  for (const Case& c : cases) EXPECT_EQ(c.range, PCMagicDropperToolCtrlr::rangeOfComponents(c.c));
}

}  // namespace
