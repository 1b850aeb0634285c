// Points the image manager at the test cache folder before any test of this process and
// shuts it down after the last, as the application does at exit: this process's store
// folder goes, and those of ended test processes are swept.
#include "ImageTestSupport.h"

#include <gtest/gtest.h>

namespace {

class ImageStoreEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { imagetest::TestCacheFolder(); }
  void TearDown() override { EXPECT_EQ(CImageRecMgr::GetSharedInstance()->Shutdown(), 0); }
};

const ::testing::Environment* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ImageStoreEnvironment);

}  // namespace
