#include "ZRLog.h"
#include "ZRUtils.h"

#include <gtest/gtest.h>

#include <QString>
#include <vector>

namespace {

std::vector<QString> gShown;

QString Text(CFStringRef string) {
  char buffer[512] = {};
  CFStringGetCString(string, buffer, sizeof buffer, kCFStringEncodingUTF8);
  return QString::fromUtf8(buffer);
}

void RecordAlert(CFStringRef title, CFStringRef text) { gShown.push_back(Text(title) + "|" + Text(text)); }

void CollectLine(void* refcon, CFStringRef line) { static_cast<std::vector<QString>*>(refcon)->push_back(Text(line)); }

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
  std::vector<QString> lines;
  __ZRLogger* logger = ZRLoggerCreate();
  ZRLoggerProcs procs = {CollectLine, nullptr, nullptr};
  ZRLoggerSetProcs(logger, &procs, &lines);
  ZRLogAddLogger(logger);
  ZRUtilsMessageBoxOK(CFSTR("Title"), CFSTR("100%% done"));
  ZRLogRemoveLogger(logger);
  ZRLoggerRelease(logger);
  EXPECT_TRUE(gShown.empty());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].contains("Title - 100% done")) << lines[0].toStdString();
}

}  // namespace
