// The codec adapters on their own: host handles, user-data blocks and who owns them, and
// the engine's vector switch while decompressors live.
#include "KWAVDecompressor.h"
#include "KWAVTestFiles.h"
#include "UserData.h"
#include "VTCodes.h"
#include "VTHandle.h"

#include <PSEngine/VTHostTiles.h>

#include "CPSSuites.h"

#include <PSHostAPI/SuiteHouse.h>
#include <ResizeEngine/KWAVControlCenter.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

using namespace formattest;

namespace {

// Lends the test handle and buffer procedures to SuiteHouse and writes a 6 by 4 file with three
// user-data blocks of 40, 25 and 20 bytes. The tests rely on that order and on the fill values 1
// and 2.
class AdaptersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SuiteHouse::m_pHandleProcs = CPSHandleProcs();
    SuiteHouse::m_pBufProcsOrig = CPSBufferProcs();
    const char* dir = getenv("TMPDIR");
    // One file per test: the tests of this program may run at the same time.
    std::string path = std::string(dir ? dir : "/tmp") + "/blocks-" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".kwv";
    // The zeros put a terminator after the path, since strncpy is given one byte less than the
    // array holds.
    std::memset(&mFile, 0, sizeof mFile);
    std::strncpy(mFile.path, path.c_str(), sizeof mFile.path - 1);
    ASSERT_TRUE(WriteFile(path, MakeKWAV(6, 4, 0,
                                         {{kVTResourcesID, std::vector<uint8_t>(40, 1)},
                                          {kVTProfileID, std::vector<uint8_t>(25, 2)},
                                          {kVTResolutionID, ResolutionBlock(300, 300)}})));
  }
  void TearDown() override {
    // The procedures are static members of SuiteHouse, so they would stay set for the next test.
    SuiteHouse::m_pHandleProcs = nullptr;
    SuiteHouse::m_pBufProcsOrig = nullptr;
  }
  SPPlatformFileLocationW mFile{};
};

TEST_F(AdaptersTest, HandlesAndBuffersRefuseBadRequests) {
  VTHandle handle;
  EXPECT_EQ(kVTParamErr, handle.alloc(-1));
  // A size of -1 tells "no handle" apart from an empty one, and dealloc without a handle still
  // succeeds.
  EXPECT_EQ(-1, handle.size());
  EXPECT_EQ(kVTParamErr, handle.lock(false));
  EXPECT_EQ(0, handle.dealloc());
  ASSERT_EQ(0, handle.alloc(12));
  EXPECT_EQ(12, handle.size());
  SuiteHouse::m_pHandleProcs = nullptr;
  EXPECT_EQ(kVTParamErr, VTHandle().alloc(4)) << "no procedures, no handle";
  // The 12 bytes are still allocated here; the size reads -1 because asking for it needs the
  // host's procedures too.
  EXPECT_EQ(-1, handle.size());
  SuiteHouse::m_pHandleProcs = CPSHandleProcs();

  VTBuffer buffer;
  EXPECT_EQ(kVTParamErr, buffer.alloc(0));
  EXPECT_EQ(0, buffer.alloc(100));
  EXPECT_EQ(100, buffer.size());
  EXPECT_NE(nullptr, buffer.bits());
}

TEST_F(AdaptersTest, UserDataLoadRefusesBadArguments) {
  UserData block;
  EXPECT_EQ(kVTParamErr, block.Load(0, 0));
  KWAVDecompressor decompressor;
  ASSERT_EQ(0, decompressor.Init(&mFile));
  EXPECT_EQ(kVTParamErr, block.Load(1, -1));
}

TEST_F(AdaptersTest, BlocksAreFoundByTheirIds) {
  KWAVDecompressor decompressor;
  ASSERT_EQ(0, decompressor.Init(&mFile));
  EXPECT_EQ(6u, decompressor.width());
  EXPECT_EQ(4u, decompressor.height());
  struct Case {
    uint32_t id;
    int32_t index;
    uint32_t length;
  };
  // The index is the block's place in the file as SetUp wrote it. An id that the file lacks gives
  // index -1, length 0 and a null handle, not an error code.
  for (const Case& c : {Case{kVTResourcesID, 0, 40}, Case{kVTProfileID, 1, 25}, Case{kVTResolutionID, 2, 20},
                        Case{kVTOldResolutionID, -1, 0}}) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(c.index, decompressor.GetUserDataIndex(c.id));
    EXPECT_EQ(c.length, decompressor.GetUserDataLength(c.id));
    EXPECT_EQ(c.index >= 0, decompressor.HasUserData(c.id));
    EXPECT_EQ(c.index >= 0, decompressor.GetUserData(c.id, false) != nullptr);
  }
  char** profile = decompressor.GetUserData(kVTProfileID, false);
  ASSERT_NE(nullptr, profile);
  // A handle points to the pointer to its bytes, hence the double step; 24 is the last of the
  // profile's 25 bytes.
  EXPECT_EQ(2, (*profile)[24]);
}

TEST_F(AdaptersTest, DetachedBlocksOutliveTheDecompressor) {
  Handle detached = nullptr, kept = nullptr;
  {
    KWAVDecompressor decompressor;
    ASSERT_EQ(0, decompressor.Init(&mFile));
    // Passing true hands the block over to the caller, while false leaves it with the
    // decompressor. Both handles are looked at again after the scope has ended.
    detached = decompressor.GetUserData(kVTResourcesID, true);
    kept = decompressor.GetUserData(kVTProfileID, false);
    EXPECT_EQ(40, CPSHandleProcs()->getSizeProc(detached));
    EXPECT_EQ(25, CPSHandleProcs()->getSizeProc(kept));
  }
  EXPECT_EQ(40, CPSHandleProcs()->getSizeProc(detached)) << "the host owns a detached block";
  EXPECT_EQ(0, CPSHandleProcs()->getSizeProc(kept)) << "a kept block goes with its decompressor";
  // Nothing else frees the detached block once its decompressor is gone.
  CPSHandleProcs()->disposeProc(detached);
}

TEST_F(AdaptersTest, VectorSwitchComesBackAsItWas) {
  // Starting from both values catches a decompressor that turns the switch on at the end instead
  // of putting the earlier value back.
  for (uint8_t before : {uint8_t(1), uint8_t(0)}) {
    SCOPED_TRACE(int(before));
    KWAVControlCenter::updateSharedCenter([before](KWAVControlCenter& s) { s.UseVectorUnit = before; });
    {
      KWAVDecompressor first;
      EXPECT_FALSE(KWAVDecompressor::VectorUnitAllowed());
      {
        // The inner decompressor starts with the switch already off, so its end must not bring
        // back the value from before the first one.
        KWAVDecompressor second;
        EXPECT_FALSE(KWAVDecompressor::VectorUnitAllowed());
      }
      EXPECT_FALSE(KWAVDecompressor::VectorUnitAllowed()) << "off while any decompressor lives";
    }
    EXPECT_EQ(before != 0, KWAVDecompressor::VectorUnitAllowed());
  }
  // The control center is shared by the process, and the last round leaves the switch at 0.
  KWAVControlCenter::updateSharedCenter([](KWAVControlCenter& s) { s.UseVectorUnit = 1; });
}

TEST_F(AdaptersTest, MissingOrUnreadableFilesAreRefused) {
  SPPlatformFileLocationW missing{};
  std::strcpy(missing.path, "/nonexistent/file.kwv");
  KWAVDecompressor decompressor;
  EXPECT_EQ(kVTUnsupportedColorFormat, decompressor.Init(&missing));
  SPPlatformFileLocationW unterminated;
  // The whole array is filled and holds no terminator. This has its own result, -2110, whereas a
  // missing file and a null location share one code.
  std::memset(unterminated.path, 'a', sizeof unterminated.path);
  EXPECT_EQ(-2110, decompressor.Init(&unterminated));
  EXPECT_EQ(kVTUnsupportedColorFormat, decompressor.Init(nullptr));
}

}  // namespace
