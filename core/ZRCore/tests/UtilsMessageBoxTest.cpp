#include "ZRLog.h"
#include "ZRTestSupport.h"
#include "ZRUtils.h"

#include <gtest/gtest.h>

#include <QString>
#include <string>
#include <vector>

namespace {

std::vector<QString> gShown;

QString Text(CFStringRef string) {
  char buffer[512] = {};
  CFStringGetCString(string, buffer, sizeof buffer, kCFStringEncodingUTF8);
  return QString::fromUtf8(buffer);
}

void RecordAlert(CFStringRef title, CFStringRef text) { gShown.push_back(Text(title) + "|" + Text(text)); }

TEST(UtilsMessageBox, GoesToTheApplicationsHandlerWithTheFormattedText) {
  gShown.clear();
  ZRUtilsSetMessageBoxHandler(RecordAlert);
  ZRUtilsMessageBoxOK(CFSTR("Cannot save"), CFSTR("%@ has %d layers"), CFSTR("a.psd"), 3);
  ZRUtilsSetMessageBoxHandler(nullptr);
  ASSERT_EQ(gShown.size(), 1u);
  EXPECT_EQ(gShown[0], "Cannot save|a.psd has 3 layers");
}

TEST(UtilsMessageBox, WithoutAHandlerTheAlertIsOnlyLogged) {
  gShown.clear();
  std::vector<std::string> lines;
  {
    zrtest::LogCapture log;
    ZRUtilsMessageBoxOK(CFSTR("Title"), CFSTR("100%% done"));
    lines = log.lines();
  }
  EXPECT_TRUE(gShown.empty());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Title - 100% done"), std::string::npos) << lines[0];
}

}  // namespace
