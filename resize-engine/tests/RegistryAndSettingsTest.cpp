// The handle registry, the public error table and the process-wide engine settings,
// including their use from two threads at once.
#include <ResizeEngine/APIErrors.h>
#include <ResizeEngine/EngineProcessors.h>
#include <ResizeEngine/Instance.h>
#include <ResizeEngine/KWAVControlCenter.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace {

// Adds no state to Instance, only a constructor that takes the kind, so a test can own registry
// entries itself, on the stack or in a pointer.
struct TestInstance : Instance {
  explicit TestInstance(int32_t kind) : Instance(kind) {}
};

// Constructing and registering are separate steps. The registry is handed the raw pointer while
// the caller keeps ownership, so an entry lasts no longer than the returned pointer.
std::unique_ptr<TestInstance> Open(int32_t kind) {
  auto instance = std::make_unique<TestInstance>(kind);
  Instance::AddInstance(instance.get());
  return instance;
}

TEST(HandleRegistry, HandsOutSmallestFreeNumberAndReusesClosedOnes) {
  // Asking for a number does not reserve it: the first instance opened below still gets 1. The
  // answer 1 also needs an empty registry, so every test has to close what it opens.
  EXPECT_EQ(Instance::CreateHandle(), 1u);
  auto first = Open(Instance::kCompressor);
  auto second = Open(Instance::kCompressor);
  auto third = Open(Instance::kScaler);
  EXPECT_EQ(first->Handle(), 1u);
  EXPECT_EQ(second->Handle(), 2u);
  EXPECT_EQ(third->Handle(), 3u);

  // Unlinked first, then destroyed. With 1 and 3 still in use the smallest gap is 2, which the
  // next instance takes; after that 1 to 3 are all used and the next free number is 4.
  Instance::RemoveInstance(second.get());
  second.reset();
  auto reopened = Open(Instance::kDecompressor);
  EXPECT_EQ(reopened->Handle(), 2u);
  EXPECT_EQ(Instance::CreateHandle(), 4u);
}

TEST(HandleRegistry, LookupMatchesHandleAndKind) {
  auto compressor = Open(Instance::kCompressor);
  auto scaler = Open(Instance::kScaler);
  EXPECT_EQ(Instance::GetInstance(compressor->Handle(), Instance::kCompressor), compressor.get());
  EXPECT_EQ(Instance::GetInstance(compressor->Handle(), Instance::kDecompressor), nullptr);
  EXPECT_EQ(Instance::GetInstance(scaler->Handle(), Instance::kScaler), scaler.get());
  // Numbers start at 1 and only two instances are open, so neither 99 nor 0 belongs to an entry; a
  // failed lookup answers null.
  EXPECT_EQ(Instance::GetInstance(99, Instance::kScaler), nullptr);
  EXPECT_EQ(Instance::GetInstance(0, Instance::kScaler), nullptr);

  // Removal unlinks whatever the position in the list.
  Instance::RemoveInstance(compressor.get());
  // The object outlives its removal and still knows its number, so the lookup fails because the
  // entry is gone, not because the handle changed.
  EXPECT_EQ(Instance::GetInstance(compressor->Handle(), Instance::kCompressor), nullptr);
  EXPECT_EQ(Instance::GetInstance(scaler->Handle(), Instance::kScaler), scaler.get());
}

TEST(HandleRegistry, ConstructedButUnregisteredInstanceKeepsItsNumber) {
  // Never passed to AddInstance, yet its number has to count as taken from construction on.
  // Otherwise both instances would be given 1.
  TestInstance pending(Instance::kScaler);
  auto other = Open(Instance::kScaler);
  EXPECT_NE(other->Handle(), pending.Handle());
}

TEST(HandleRegistry, DestroyingARegisteredInstanceUnlinksIt) {
  unsigned long handle = 0;
  {
    // The scope ends without a call to RemoveInstance, so the unlinking has to come from
    // destruction. The handle is copied out because the object is gone by the time it is looked
    // up.
    auto instance = Open(Instance::kScaler);
    handle = instance->Handle();
  }
  EXPECT_EQ(Instance::GetInstance(handle, Instance::kScaler), nullptr);
  EXPECT_EQ(Instance::CreateHandle(), 1u);
}

TEST(HandleRegistry, TwoThreadsOpeningAndClosingNeverShareAHandle) {
  constexpr int kPerThread = 300;
  // Each thread touches only its own list until both are joined, so the lists need no lock and the
  // registry is the only thing contended for.
  std::vector<std::unique_ptr<TestInstance>> opened[2];
  std::atomic<int> misses{0};
  auto work = [&](int t) {
    for (int i = 0; i < kPerThread; ++i) {
      opened[t].push_back(Open(t == 0 ? Instance::kScaler : Instance::kDecompressor));
      // At i = 2 entry 1 is closed, at i = 5 entry 4, and so on: 100 of each thread's 300. The
      // entry just opened is never the one closed, so back() below is not null.
      if (i % 3 == 2) {  // close one now and then, so numbers are reused under contention
        Instance::RemoveInstance(opened[t][i - 1].get());
        opened[t][i - 1].reset();
      }
      const TestInstance* last = opened[t].back().get();
      if (Instance::GetInstance(last->Handle(), last->Kind()) != last) {
        ++misses;
      }
    }
  };
  std::thread a(work, 0), b(work, 1);
  a.join();
  b.join();
  EXPECT_EQ(misses.load(), 0);
  std::set<unsigned long> handles;
  size_t live = 0;
  for (auto& list : opened) {
    for (auto& instance : list) {
      if (instance) {
        ++live;
        handles.insert(instance->Handle());
        EXPECT_EQ(Instance::GetInstance(instance->Handle(), instance->Kind()), instance.get());
      }
    }
  }
  // The set drops duplicates, so a handle held by two live instances would make it smaller than
  // the count. Both should be 400, 200 from each thread.
  EXPECT_EQ(handles.size(), live);
}

TEST(CoreToAPIError, MapsInternalNumbersByTable) {
  // Several internal numbers share one public code, so the mapping cannot be reversed. The last
  // two rows, 5000 and -1, expect -18014, the same answer as 5, 67, 111 and 112.
  const struct {
    int internal;
    int32_t expected;
  } cases[] = {{0, 0},        {1, -18004},   {2, -18005},   {3, -18057},   {4, -18005},   {5, -18014},
               {11, -18010},  {14, -18015},  {17, -18104},  {23, -18051},  {37, -18016},  {47, -18062},
               {50, -18016},  {53, -18051},  {66, -18005},  {67, -18014},  {100, -18007}, {101, -18056},
               {105, -18106}, {108, -18006}, {111, -18014}, {112, -18014}, {5000, -18014}, {-1, -18014}};
  for (const auto& c : cases) {
    EXPECT_EQ(CoreToAPIError(c.internal), c.expected) << c.internal;
  }
}

TEST(EngineSettings, DefaultsOfANewProcess) {
  // Holds only while no earlier test has left other settings behind, which is why the tests below
  // put the original record back.
  const KWAVControlCenter settings = KWAVControlCenter::sharedCenter();
  EXPECT_EQ(settings.MultiThreaded, 0);
  EXPECT_EQ(settings.UseVectorUnit, 1);
  EXPECT_EQ(settings.ZoomMappedCopy, 1);
  EXPECT_EQ(settings.ReductionSubsteps, 2u);
  EXPECT_EQ(settings.GrainAmount, 40u);
  EXPECT_EQ(settings.SharpenRadius, 3);
  // Exact comparison is fine here and for 0.875f: both are sums of powers of two, which floating
  // point stores without rounding.
  EXPECT_EQ(settings.SharpenAmount, 0.25);
  EXPECT_EQ(settings.ZoomSearchFactor, 0.875f);
  EXPECT_EQ(settings.ZoomSearchLimit, 25u);
  EXPECT_EQ(SSEAvailable(), 1);
}

TEST(EngineSettings, SnapshotIsUnaffectedByLaterChanges) {
  const KWAVControlCenter before = KWAVControlCenter::sharedCenter();
  KWAVControlCenter changed = before;
  changed.UseVectorUnit = 0;
  changed.GrainAmount = 77;
  KWAVControlCenter::setSharedCenter(changed);
  EXPECT_EQ(before.GrainAmount, 40u);
  EXPECT_EQ(KWAVControlCenter::sharedCenter().GrainAmount, 77u);
  // The answer follows the UseVectorUnit setting and not the processor alone: cleared it gives 0,
  // and restoring the record brings back 1.
  EXPECT_EQ(SSEAvailable(), 0);
  EXPECT_EQ(MacAltiVecAvailable(), 0);
  KWAVControlCenter::setSharedCenter(before);
  EXPECT_EQ(SSEAvailable(), 1);
}

TEST(EngineSettings, TwoThreadsNeverSeeAHalfMadeChange) {
  const KWAVControlCenter original = KWAVControlCenter::sharedCenter();
  KWAVControlCenter start = original;
  // The three fields must agree before the reader starts. The default values 40, 25 and 0.25
  // differ from each other and would be counted as a torn record.
  start.GrainAmount = start.ZoomSearchLimit = 0;
  start.SharpenAmount = 0;
  KWAVControlCenter::setSharedCenter(start);
  std::atomic<bool> stop{false};
  std::atomic<int> torn{0};
  // The writer always stores records whose fields agree with each other; a reader that
  // ever sees them disagree has seen a half-written record.
  std::thread writer([&] {
    for (uint32_t i = 0; i < 20000; ++i) {
      KWAVControlCenter settings = original;
      settings.GrainAmount = i;
      settings.ZoomSearchLimit = i;
      // Values up to 19999 convert to double exactly, so the reader can compare the fields without
      // a tolerance.
      settings.SharpenAmount = i;
      KWAVControlCenter::setSharedCenter(settings);
    }
    stop = true;
  });
  std::thread reader([&] {
    while (!stop) {
      const KWAVControlCenter snapshot = KWAVControlCenter::sharedCenter();
      if (snapshot.GrainAmount != snapshot.ZoomSearchLimit ||
          snapshot.SharpenAmount != static_cast<double>(snapshot.GrainAmount)) {
        ++torn;
      }
    }
  });
  writer.join();
  reader.join();
  EXPECT_EQ(torn.load(), 0);

  // Read-modify-write changes from two threads are never lost.
  KWAVControlCenter::setSharedCenter(original);
  auto bump = [] {
    for (int i = 0; i < 5000; ++i) {
      // The change runs inside the update call. A separate read and store would let both threads
      // read the same value and lose one increment. With Spare starting at 0, twice 5000 gives
      // 10000.
      KWAVControlCenter::updateSharedCenter([](KWAVControlCenter& s) { ++s.Spare; });
    }
  };
  std::thread a(bump), b(bump);
  a.join();
  b.join();
  EXPECT_EQ(KWAVControlCenter::sharedCenter().Spare, 10000u);
  KWAVControlCenter::setSharedCenter(original);
}

}  // namespace
