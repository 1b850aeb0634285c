// The base of tests that read or change the application's settings: each starts with the
// product's files and stored settings cleared and the shared settings made anew on first
// use, and lets them go at its end.
#pragma once

#include "AppTestSupport.h"
#include "KLSettings.h"

#include <gtest/gtest.h>

namespace apptest {

class FreshSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    clearProductFiles();
    KLSettings::destroySharedInstance();
  }
  void TearDown() override { KLSettings::destroySharedInstance(); }
};

}  // namespace apptest
