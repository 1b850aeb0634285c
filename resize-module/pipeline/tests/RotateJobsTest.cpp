// Rotate jobs: the 512-pixel pieces of a rectangle, a transform filled piece by piece, a
// cancel that still lets every piece complete, and a failed piece that is answered.
#include "PipelineTestSupport.h"

#include <ResizePipeline/KRRotateMgr.h>

#include <ZRCore/ZRAffineTransform.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRProgress.h>

#include <gtest/gtest.h>

#include <atomic>

namespace {

// Owns an 8-bit image of one grey plane filled with a single value, and releases it at the end of
// the scope, also when an assertion leaves the test early.
struct Image {
  explicit Image(ZRRect bounds, uint8_t value) {
    ZRImageCreateWithParams2(bounds, 8, 1, kZRColorSpaceGray, 0, 0, &image);
    ZRImageFill(image, value);
  }
  ~Image() { ZRImageRelease(image); }
  __ZRImage* image = nullptr;
};

// Counts the stage reports and cancels from the first update on when asked.
struct Reports {
  // Static so that it can serve as a plain callback; the object comes back through the progress
  // context. A nonzero return asks for the cancel. It is given only for updates, so the begin
  // command still records the stage count in a cancelled run.
  static int32_t Callback(__ZRProgress* progress, ZRProgressCmdType command) {
    auto* self = static_cast<Reports*>(ZRProgressGetContext(progress));
    if (command == kZRProgressCmdBeginStage) self->stageCount = ZRProgressGetStageCount(progress);
    if (command == kZRProgressCmdUpdateStage) ++self->updates;
    return command == kZRProgressCmdUpdateStage && self->cancel ? kUserCancelledErr : 0;
  }
  // The progress keeps this object's address as its context, so a Reports must stay where it was
  // built for as long as the progress is in use.
  Reports() : progress(ZRProgressCreate()) { ZRProgressSetCB(progress, &Callback, this); }
  ~Reports() { ZRProgressRelease(progress); }
  __ZRProgress* progress;
  bool cancel = false;
  // Stays -1 until a stage begins, which tells "no stage" from a stage count of zero.
  int32_t stageCount = -1;
  // Atomic, so that updates reported from several threads at once are all counted.
  std::atomic<int> updates{0};
};

TEST(RotateJobs, ARectangleIsCutIntoPiecesOf512RowByRow) {
  // 1024 is exactly two pieces wide. 600 is one full piece plus a rest of 600 - 512 = 88, so the
  // lower row is 88 high and the list has 2 x 2 entries.
  const std::vector<ZRRect> pieces = KRRotateMgr::PieceRects(ZRRect{0, 0, 1024, 600});
  ASSERT_EQ(4u, pieces.size());
  EXPECT_TRUE(ZRRectEqual(ZRRect{512, 0, 512, 512}, pieces[1]));
  EXPECT_TRUE(ZRRectEqual(ZRRect{0, 512, 512, 88}, pieces[2]));
  EXPECT_TRUE(ZRRectEqual(ZRRect{512, 512, 512, 88}, pieces[3]));
  // A rectangle without width gives an empty list, not a piece of zero size.
  EXPECT_TRUE(KRRotateMgr::PieceRects(ZRRect{0, 0, 0, 600}).empty());
}

TEST(RotateJobs, EveryPieceOfTheRectangleIsFilled) {
  pipetest::App();
  Image source(ZRRect{0, 0, 1024, 600}, 90);
  // The destination starts at 0, so a sample of 90 can only have come from the transform.
  Image destination(ZRRect{0, 0, 1024, 600}, 0);
  Reports reports;
  const int32_t result = KRRotateMgr::sharedInstance()->transformImage(
      source.image, destination.image, ZRRect{0, 0, 1024, 600}, ZRAffineTransformIdentity(), nullptr, reports.progress,
      CFSTR("Turning"));
  EXPECT_EQ(0, result);
  // The stage is as long as the piece list: one count for each of the four pieces.
  EXPECT_EQ(4, reports.stageCount);
  // The four corners fall into four different pieces, so a piece left out shows. The last point
  // lies inside the lower right piece, which starts at (512, 512).
  for (const ZRPoint p : {ZRPoint{0, 0}, ZRPoint{1023, 0}, ZRPoint{0, 599}, ZRPoint{1023, 599}, ZRPoint{600, 550}})
    EXPECT_EQ(90, pipetest::PixelAt(destination.image, p.x, p.y)[0]) << p.x << ", " << p.y;
}

TEST(RotateJobs, AnEmptyRectangleMakesNoJob) {
  Image source(ZRRect{0, 0, 16, 16}, 90);
  Image destination(ZRRect{0, 0, 16, 16}, 0);
  // Only the rectangle is empty here; both images are valid. The answer is success, and the
  // destination keeps its 0.
  EXPECT_EQ(0, KRRotateMgr::sharedInstance()->transformImage(source.image, destination.image, ZRRect{0, 0, 0, 16},
                                                              ZRAffineTransformIdentity(), nullptr, nullptr, CFSTR("")));
  EXPECT_EQ(0, pipetest::PixelAt(destination.image, 3, 3)[0]);
}

TEST(RotateJobs, ACancelBeforeTheFirstPieceSkipsThemAllAndAnswersOnceTheyEnded) {
  Image source(ZRRect{0, 0, 1024, 1024}, 90);
  // 7 is neither the source's 90 nor a cleared 0, so it proves that a pixel was not touched at
  // all.
  Image destination(ZRRect{0, 0, 1024, 1024}, 7);
  Reports reports;
  // Set before the call, so the very first update already answers with the cancel.
  reports.cancel = true;
  EXPECT_EQ(kUserCancelledErr,
            KRRotateMgr::sharedInstance()->transformImage(source.image, destination.image, ZRRect{0, 0, 1024, 1024},
                                                          ZRAffineTransformIdentity(), nullptr, reports.progress, CFSTR("")));
  // Every piece was queued and skipped its work.
  EXPECT_EQ(7, pipetest::PixelAt(destination.image, 0, 0)[0]);
  // The far corner belongs to the last of the four pieces, the near one above to the first.
  EXPECT_EQ(7, pipetest::PixelAt(destination.image, 1023, 1023)[0]);
  // The manager takes the next transform: nothing of the cancelled one is left over.
  EXPECT_EQ(0, KRRotateMgr::sharedInstance()->transformImage(source.image, destination.image, ZRRect{0, 0, 1024, 1024},
                                                              ZRAffineTransformIdentity(), nullptr, nullptr, CFSTR("")));
  // The same destination now holds 90, so the second transform did its work and was not merely
  // accepted.
  EXPECT_EQ(90, pipetest::PixelAt(destination.image, 1023, 1023)[0]);
}

TEST(RotateJobs, AFailedPieceIsTheTransformsAnswer) {
  // A transform that cannot be inverted fails every piece.
  Image source(ZRRect{0, 0, 600, 600}, 90);
  // 600 by 600 is cut into four pieces, so several pieces fail while the caller gets a single
  // error code.
  Image destination(ZRRect{0, 0, 600, 600}, 7);
  // With all coefficients zero the determinant is 0 and each point lands on the same spot, so
  // there is no way back from a destination pixel to a source pixel.
  const ZRAffineTransform flat{0, 0, 0, 0, 0, 0};
  EXPECT_EQ(kZRBadArgumentErr, KRRotateMgr::sharedInstance()->transformImage(source.image, destination.image,
                                                                             ZRRect{0, 0, 600, 600}, flat, nullptr,
                                                                             nullptr, CFSTR("")));
  EXPECT_EQ(7, pipetest::PixelAt(destination.image, 300, 300)[0]);
}

}  // namespace
