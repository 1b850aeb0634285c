// The partition scale engine and its bicubic procedure: configuration and its refusals,
// the mapping of partitions, the instance states, and whole runs on several threads.
#include "ScaleTestSupport.h"

#include "ScaleEngineFactory.h"
#include "IntegerFilterScaleCopierTemplate.h"
#include "ScaleImageCopierFactory.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

std::unique_ptr<ScaleEngine> Configured(unsigned short threads, EScalePartitionMethod method,
                                        EImageColorFormat format = ColorGray_8, unsigned short screens = 0,
                                        EScaleChannelMethod channels = ScaleAllChannels) {
  // Leaves the engine one call short of Start for the partitioner method. With
  // ScaleOutputPartition the caller must still set a maximum output partition first, or Start
  // returns 102.
  std::unique_ptr<ScaleEngine> engine(ScaleEngineFactory::Create(threads));
  EXPECT_EQ(engine->SetScaleType(BicubicScaleEngine), 0);
  EXPECT_EQ(engine->SetIOMethods(method, channels), 0);
  engine->SetColorFormat(format, screens);
  return engine;
}

TEST(ScaleEngine, FactoryMakesOneEnginePerThreadCount) {
  // Zero threads yield a null pointer, not an engine that fails later.
  EXPECT_EQ(ScaleEngineFactory::Create(0), nullptr);
  std::unique_ptr<ScaleEngine> single(ScaleEngineFactory::Create(1));
  EXPECT_NE(dynamic_cast<SingleScaleEngine*>(single.get()), nullptr);
  auto four = Configured(4, ScalePartitionerPartition);
  EXPECT_NE(dynamic_cast<MPScaleEngine*>(four.get()), nullptr);
  // Start takes the input bounds, the output bounds and a part of the output; an empty third
  // rectangle sets no such part. Rectangles are given as top, left, bottom, right, whereas Planes
  // takes width before height.
  ASSERT_EQ(four->Start(GRectangle(0, 0, 100, 100), GRectangle(0, 0, 200, 200), GRectangle()), 0);
  EXPECT_EQ(four->NumInstances(), 4);
  EXPECT_EQ(four->End(), 0);
}

TEST(ScaleEngine, StartChecksItsConfigurationInOrder) {
  const GRectangle in(0, 0, 100, 100), out(0, 0, 250, 250);
  std::unique_ptr<ScaleEngine> bare(ScaleEngineFactory::Create(1));
  // The empty rectangles are wrong as well, but the missing scale type is checked before any
  // geometry, so 101 wins.
  EXPECT_EQ(bare->Start(GRectangle(), GRectangle(), GRectangle()), 101);

  std::unique_ptr<ScaleEngine> noFormat(ScaleEngineFactory::Create(1));
  noFormat->SetScaleType(BicubicScaleEngine);
  noFormat->SetIOMethods(ScalePartitionerPartition, ScaleAllChannels);
  EXPECT_EQ(noFormat->Start(in, out, GRectangle()), 104);

  auto engine = Configured(1, ScaleOutputPartition);
  EXPECT_EQ(engine->Start(in, out, GRectangle()), 102);  // no maximum partition
  // The failed Start calls around this line leave the engine unstarted and keep its settings,
  // which is why one engine can walk through the refusals and then start.
  ASSERT_EQ(engine->SetMaxOutputPartition(GRectangle(0, 0, 100, 100)), 0);
  // An input that does not begin at (0, 0) gives 105, an output without width gives 106, and an
  // output part reaching row 251 of 250 gives 107.
  EXPECT_EQ(engine->Start(GRectangle(1, 0, 100, 100), out, GRectangle()), 105);
  EXPECT_EQ(engine->Start(in, GRectangle(0, 0, 250, 0), GRectangle()), 106);
  EXPECT_EQ(engine->Start(in, out, GRectangle(0, 0, 251, 250)), 107);
  ASSERT_EQ(engine->Start(in, out, GRectangle()), 0);
  EXPECT_EQ(engine->Start(in, out, GRectangle()), 103);  // already started
  EXPECT_EQ(engine->End(), 0);
  // End drops the maximum output partition, while the scale type, the methods and the colour
  // format stay in place. Running again therefore needs one more SetMaxOutputPartition.
  EXPECT_EQ(engine->Start(in, out, GRectangle()), 102);  // the maximum must be set again

  for (EImageColorFormat refused : {ColorRGB_Index, ColorRGB_Index_Dither, ColorRGB_5, ColorRGB_5_Dither}) {
    auto palette = Configured(1, ScalePartitionerPartition, refused);
    EXPECT_EQ(palette->Start(in, out, GRectangle()), 108) << refused;
  }
  // Without colour planes and without extra screens there is nothing to scale, hence 108. A single
  // screen is enough to make the same format startable.
  auto none = Configured(1, ScalePartitionerPartition, ColorNone_8, 0);
  EXPECT_EQ(none->Start(in, out, GRectangle()), 108);
  auto screen = Configured(1, ScalePartitionerPartition, ColorNone_8, 1);
  EXPECT_EQ(screen->Start(in, out, GRectangle()), 0);
}

TEST(ScaleEngine, SettingsWithoutAWorkingRunAreRefused) {
  std::unique_ptr<ScaleEngine> engine(ScaleEngineFactory::Create(2));
  // A refused type is not stored: the Start below still answers 101, as if no type had been given.
  for (int type : {1, 2, 3, 4}) EXPECT_EQ(engine->SetScaleType(static_cast<EScaleEngineType>(type)), 1005) << type;
  EXPECT_EQ(engine->SetIOMethods(ScaleInputPartition, ScaleAllChannels), 1005);
  EXPECT_EQ(engine->SetIOMethods(ScaleOutputPartition, static_cast<EScaleChannelMethod>(2)), 1005);
  engine->SetColorFormat(ColorGray_8, 0);
  EXPECT_EQ(engine->Start(GRectangle(0, 0, 10, 10), GRectangle(0, 0, 20, 20), GRectangle()), 101);
  EXPECT_EQ(engine->SetMaxOutputPartition(GRectangle(0, 0, 10, 10)), 1005);  // no methods yet
  engine->SetScaleType(BicubicScaleEngine);
  // The type is now set but the methods are not, so the refusal moves on from 101 to 102.
  EXPECT_EQ(engine->Start(GRectangle(0, 0, 10, 10), GRectangle(0, 0, 20, 20), GRectangle()), 102);
  engine->SetIOMethods(ScaleOutputPartition, ScaleAllChannels);
  EXPECT_EQ(engine->SetMaxOutputPartition(GRectangle(1, 0, 10, 10)), 1005);  // not at (0, 0)
}

TEST(ScaleEngine, PartitionsMapToTheInputTheyNeed) {
  // 100 -> 250: factors 2.5, inverses 0.4; (0, 0, 100, 100) needs (0, 0, 40, 40), and the
  // largest input partition is one more than any that occurs.
  auto engine = Configured(1, ScaleOutputPartition);
  ASSERT_EQ(engine->SetMaxOutputPartition(GRectangle(0, 0, 100, 100)), 0);
  ASSERT_EQ(engine->Start(GRectangle(0, 0, 100, 100), GRectangle(0, 0, 250, 250), GRectangle()), 0);
  // 250 / 100 is 2.5, which a float holds exactly, so plain equality is enough here.
  EXPECT_EQ(engine->XFactor(), 2.5f);
  EXPECT_EQ(engine->MaxInputPartition(), GRectangle(0, 0, 41, 41));
  GRectangle input, output(0, 0, 100, 100);
  // With ScaleOutputPartition the caller chooses the output rectangle and GetPartition fills in
  // the input rectangle it needs. With the engine's own partitions both are filled in.
  ASSERT_EQ(engine->GetPartition(input, output, 0), 0);
  EXPECT_EQ(input, GRectangle(0, 0, 40, 40));
  // With factors of 1 the mapping must return the rectangle unchanged, without a pixel of rounding
  // at any side.
  EXPECT_EQ(ScaleEngine::NearestMap(GRectangle(7, 3, 29, 51), 1.0f, 1.0f), GRectangle(7, 3, 29, 51));
}

TEST(ScaleEngine, InstanceStatesAndTheirRefusals) {
  auto engine = Configured(1, ScaleOutputPartition);
  GRectangle input, output(0, 0, 10, 10);
  EScaleProcessStates state;
  Planes image(5, 5);
  // Before Start the calls of an instance answer 100, whatever else is wrong with their arguments.
  EXPECT_EQ(engine->GetPartition(input, output, 0), 100);
  EXPECT_EQ(engine->Process(state, 0), 100);
  EXPECT_EQ(engine->SetInputImage(image.View(), 0), 100);
  EXPECT_EQ(engine->SetOutputImage(image.View(), 0), 100);
  ASSERT_EQ(engine->SetMaxOutputPartition(GRectangle(0, 0, 10, 10)), 0);
  ASSERT_EQ(engine->Start(GRectangle(0, 0, 20, 20), GRectangle(0, 0, 40, 40), GRectangle()), 0);
  EXPECT_EQ(engine->Process(state, 1), 1005);  // no such thread
  // Process without a partition is no error: it does no scaling and tells the caller through the
  // state what it waits for.
  ASSERT_EQ(engine->Process(state, 0), 0);
  EXPECT_EQ(state, ScaleNeedsPartition);
  // This one is 9 high and 8 wide, within the 10x10 maximum, so it fails for its bottom of 41 in
  // an output of 40 rows. The instance keeps waiting for a partition afterwards.
  GRectangle outside(32, 32, 41, 40);
  EXPECT_EQ(engine->GetPartition(input, outside, 0), 109);
  ASSERT_EQ(engine->Process(state, 0), 0);
  EXPECT_EQ(state, ScaleNeedsPartition);
  ASSERT_EQ(engine->GetPartition(input, output, 0), 0);
  EXPECT_EQ(input, GRectangle(0, 0, 5, 5));
  // The factor is 2, so the 10x10 partition needs a 5x5 input. A wrong size is refused with 110, a
  // wrong component count or sample size with 111, and after these refusals the instance still
  // asks for its input.
  Planes short4(5, 4), three(5, 5, 3), wide(5, 5, 1, 16);
  EXPECT_EQ(engine->SetInputImage(short4.View(), 0), 110);
  EXPECT_EQ(engine->SetInputImage(three.View(), 0), 111);
  EXPECT_EQ(engine->SetInputImage(wide.View(), 0), 111);  // another sample size
  ASSERT_EQ(engine->Process(state, 0), 0);
  EXPECT_EQ(state, ScaleNeedsInput);
  image.View().Fill(60);
  ASSERT_EQ(engine->SetInputImage(image.View(), 0), 0);
  Planes result(10, 10);
  // The output image may be handed over before the engine asks for it.
  ASSERT_EQ(engine->SetOutputImage(result.View(), 0), 0);
  // The limit of ten steps turns a state machine that never finishes into a failed check instead
  // of a hang. The state is still ScaleNeedsInput on entry, so Process runs at least once.
  for (int step = 0; step < 10 && state != ScaleNeedsPartition; ++step) ASSERT_EQ(engine->Process(state, 0), 0);
  EXPECT_EQ(state, ScaleNeedsPartition);
  for (int64_t v : result.Samples()) ASSERT_EQ(v, 60);
  EXPECT_EQ(engine->End(), 0);
  EXPECT_EQ(engine->Process(state, 0), 100);
}

// Each thread takes partitions until none is left, scaling from the whole input image.
void Drive(ScaleEngine& engine, unsigned short thread, const Planes& source, Planes& target, int32_t& status) {
  // One pass of this loop is one partition, and the inner loop feeds that partition whatever
  // Process asks for. The first error ends the thread and stays in status for the caller.
  for (;;) {
    GRectangle input, output;
    status = engine.GetPartition(input, output, thread);
    if (status != 0) return;
    EScaleProcessStates state = ScaleProcessing;
    while (true) {
      status = engine.Process(state, thread);
      if (status != 0) return;
      if (state == ScaleNeedsInput) {
        // The source view is cut to the input rectangle of this partition, because SetInputImage
        // accepts just the size that GetPartition reported.
        status = engine.SetInputImage(source.View().SubView(input), thread);
      } else if (state == ScaleNeedsOutput) {
        // The threads write into one target without a lock, so the rectangles they are handed must
        // not overlap.
        status = engine.SetOutputImage(target.View().SubView(output), thread);
      } else if (state == ScaleNeedsPartition || state == ScaleIdle) {
        // ScaleNeedsPartition goes back for the next rectangle, while ScaleIdle means that none is
        // left and ends the thread below.
        break;
      }
      if (status != 0) return;
    }
    if (state == ScaleIdle) return;
  }
}

TEST(ScaleEngine, ThreadsShareTheEnginesPartitions) {
  // Nearly 1.5x of 600 x 520 on three threads with the engine's own partitions: every output
  // sample is written, and a flat picture stays flat.
  {
    auto engine = Configured(3, ScalePartitionerPartition, ColorYUVequal_8);
    Planes source(600, 520, 3), target(900, 780, 3);
    // The target starts at 1 and the source is flat 77, so a pixel that no partition covered shows
    // up as a 1 in the final check.
    source.View().Fill(77);
    target.View().Fill(1);
    ASSERT_EQ(engine->Start(GRectangle(0, 0, 520, 600), GRectangle(0, 0, 780, 900), GRectangle()), 0);
    int32_t results[3] = {};
    std::thread workers[3];
    // The thread number is captured by value because the loop goes on changing it. The engine, the
    // planes and the results are captured by reference and must outlive the workers, which the
    // joins below ensure. Each worker writes its own slot of results.
    for (unsigned short t = 0; t < 3; ++t)
      workers[t] = std::thread([&, t] { Drive(*engine, t, source, target, results[t]); });
    for (auto& worker : workers) worker.join();
    for (int32_t result : results) EXPECT_EQ(result, 0);
    for (unsigned short c = 0; c < 3; ++c)
      for (int64_t v : target.Samples(c)) ASSERT_EQ(v, 77);
    // Each thread ended on an empty partition (ScaleIdle): nothing is left to hand out.
    engine->End();
  }
}

TEST(ScaleEngine, OnePartitionIsTheCopierOnTheWholeImage) {
  // The output as the one partition: the procedure's integer copier on the whole input.
  auto engine = Configured(1, ScaleOutputPartition, ColorGray_8);
  Planes source(120, 90), target(180, 135), expected(180, 135);
  source.Randomise(9, 0, 255);
  // 180 wide and 135 high is written as bottom 135, right 180. A maximum as large as the output
  // allows the whole picture as one partition.
  ASSERT_EQ(engine->SetMaxOutputPartition(GRectangle(0, 0, 135, 180)), 0);
  ASSERT_EQ(engine->Start(GRectangle(0, 0, 90, 120), GRectangle(0, 0, 135, 180), GRectangle()), 0);
  int32_t status = 0;
  GRectangle input, output(0, 0, 135, 180);
  ASSERT_EQ(engine->GetPartition(input, output, 0), 0);
  EXPECT_EQ(input, GRectangle(0, 0, 90, 120));
  EScaleProcessStates state = ScaleProcessing;
  while (state != ScaleNeedsPartition) {
    ASSERT_EQ(engine->Process(state, 0), 0);
    if (state == ScaleNeedsInput) status = engine->SetInputImage(source.View(), 0);
    if (state == ScaleNeedsOutput) status = engine->SetOutputImage(target.View(), 0);
    // Guards both setters at once, since a state asks for at most one image per round.
    ASSERT_EQ(status, 0);
  }
  // At 1.5x and 8 bits the procedure picks the integer bicubic copier, so a copier of that kind
  // run directly on the whole image must give the same samples without tolerance.
  std::unique_ptr<ImageCopier> copier(ScaleImageCopierFactory::Create(IntegerBicubicScaler, 1));
  ASSERT_EQ((*copier)(source.View(), expected.View()), 0u);
  EXPECT_EQ(target.Samples(), expected.Samples());
  engine->End();
}

TEST(ScaleEngine, ChannelByChannelTakesOneComponentAtATime) {
  auto engine = Configured(1, ScaleOutputPartition, ColorYUVequal_8, 0, ScaleChannelByChannel);
  ASSERT_EQ(engine->SetMaxOutputPartition(GRectangle(0, 0, 20, 20)), 0);
  ASSERT_EQ(engine->Start(GRectangle(0, 0, 10, 10), GRectangle(0, 0, 20, 20), GRectangle()), 0);
  GRectangle input, output(0, 0, 20, 20);
  ASSERT_EQ(engine->GetPartition(input, output, 0), 0);
  // The format has three components but each image here has one. In this mode the engine asks for
  // an input and an output once per component.
  Planes planes[3] = {Planes(10, 10), Planes(10, 10), Planes(10, 10)};
  Planes results[3] = {Planes(20, 20), Planes(20, 20), Planes(20, 20)};
  EScaleProcessStates state = ScaleProcessing;
  // The index moves on when an output is handed over, not an input, so both images of a round
  // belong to the same component. Their flat values are 10, 50 and 90, which would expose a
  // mix-up.
  int component = 0, inputs = 0;
  while (state != ScaleNeedsPartition) {
    ASSERT_EQ(engine->Process(state, 0), 0);
    if (state == ScaleNeedsInput) {
      planes[component].View().Fill(10 + 40 * component);
      ASSERT_EQ(engine->SetInputImage(planes[component].View(), 0), 0);
      ++inputs;
    } else if (state == ScaleNeedsOutput) {
      ASSERT_EQ(engine->SetOutputImage(results[component++].View(), 0), 0);
    }
  }
  EXPECT_EQ(inputs, 3);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(results[c].Get(19, 19), 10 + 40 * c);
  engine->End();
}

TEST(BicubicScaleProcedure, CopierByFactorsAndOneRunPerStart) {
  struct Case {
    float x, y;
    short bits;
    EScaleCopierType expected;
  } const cases[] = {{0.5f, 0.5f, 8, IntegerBicubicScaler}, {0.49f, 2.0f, 8, BicubicScaler},
                     {2.0f, 0.49f, 8, BicubicScaler},      {3.0f, 3.0f, 8, IntegerBicubicScaler}};
  // The integer copier needs both factors to be at least 0.5. A factor of 0.49 on either axis,
  // even beside 2.0 on the other, switches to the plain bicubic copier.
  for (const Case& c : cases) {
    BicubicScaleProcedure procedure;
    procedure.SetComponentSize(c.bits);
    procedure.SetScaleParameters(GRectangle(), GRectangle(), c.x, c.y);
    procedure.SetPartitionMaximums(GRectangle(0, 0, 10, 10), GRectangle(0, 0, 20, 20));
    ASSERT_EQ(procedure.Allocate(), 0);
    const bool integer = dynamic_cast<const IntegerFilterScaleCopierTemplate<unsigned char, short>*>(procedure.Copier()) != nullptr;
    EXPECT_EQ(integer, c.expected == IntegerBicubicScaler) << c.x << "," << c.y;
  }
  BicubicScaleProcedure deep;
  // This size gives 4-byte elements, and Allocate then fails with 1.
  deep.SetComponentSize(-17);
  EXPECT_EQ(deep.ElementSize(), 4);
  deep.SetScaleParameters(GRectangle(), GRectangle(), 1.0f, 1.0f);
  deep.SetPartitionMaximums(GRectangle(0, 0, 10, 10), GRectangle(0, 0, 20, 20));
  EXPECT_EQ(deep.Allocate(), 1);

  BicubicScaleProcedure procedure;
  procedure.SetComponentSize(8);
  procedure.SetScaleParameters(GRectangle(), GRectangle(), 2.0f, 2.0f);
  procedure.SetPartitionMaximums(GRectangle(0, 0, 4, 4), GRectangle(0, 0, 8, 8));
  ASSERT_EQ(procedure.Allocate(), 0);
  // Starting from 9 shows that the zeros are written by GetInputMargins and were not there before.
  unsigned short top = 9, left = 9, bottom = 9, right = 9;
  procedure.GetInputMargins(GRectangle(), GRectangle(), top, left, bottom, right);
  EXPECT_EQ(top + left + bottom + right, 0);
  Planes in(4, 4), out(8, 8), three(4, 4, 3);
  in.View().Fill(30);
  // A refused Start leaves the state at 1, so there is no run pending. A good one sets it to 0,
  // and Process brings it back to 1 once the copier has run.
  EXPECT_EQ(procedure.Start(three.View(), out.View()), 111);
  EXPECT_EQ(procedure.State(), 1);
  ASSERT_EQ(procedure.Start(in.View(), out.View()), 0);
  EXPECT_EQ(procedure.State(), 0);
  ASSERT_EQ(procedure.Process(), 0);
  EXPECT_EQ(procedure.State(), 1);
  EXPECT_EQ(out.Get(7, 7), 30);
  // Overwriting the result makes a second run visible: it would put 30 back where the check
  // expects 5.
  out.View().Fill(5);
  ASSERT_EQ(procedure.Process(), 0);  // no new Start: the copier does not run again
  EXPECT_EQ(out.Get(7, 7), 5);
}

}  // namespace
