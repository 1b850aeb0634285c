// The one table of result-code messages: what tools print for a code.
#include "ZRErrorMessages.h"
#include "ZRErrors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace {

std::string Formatted(int32_t code) {
  char buffer[160];
  ZRErrorsFormat(code, buffer, sizeof buffer);
  return buffer;
}

TEST(ErrorMessages, CodesPrintAsMessageAndCode) {
  const struct {
    int32_t code;
    const char* text;
  } cases[] = {
      {1006, "damaged or unsupported file (1006)"},
      {0, "success (0)"},
      {-128, "cancelled by the user (-128)"},
      {-18004, "the resize engine ran out of memory (-18004)"},
      {1026, "no reader, writer or other required part for this (1026)"},
      {4065, "the size is outside what can be scaled (4065)"},
      {0x5041524D, "bad argument ('PARM')"},
      {ENOENT, "No such file or directory (2)"},
      {123456789, "unknown error (123456789)"},
      {-7, "unknown error (-7)"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, Formatted(c.code)) << c.code;
}

TEST(ErrorMessages, EveryLibraryCodeHasAMessage) {
  for (int32_t code : {kZRUnexpectedErr, kZRAllocationErr, kZRNoResultErr, kZRUnsupportedDepthAppErr, kZRBadArgumentErr,
                       kZRInvalidDataErr, kUserCancelledErr, kZRICCHeaderErr, kZRNotFoundErr, kZRUnsupportedDepthErr,
                       kZRNotSupportedErr, kZRObjectNotObtainedErr, kZRMalformedData1Err, kZRMalformedData2Err,
                       kZRMalformedData3Err, kZRBlockTooLongErr, kZRUnsupportedKindErr, kZRMalformedData4Err,
                       kZRStandardProfileNameErr, kZRRawEntryPointErr, kZRStandardProfileErr1, kZRStandardProfileErr2,
                       kZRRawEngineGaveUpErr, kZRAPIVersionMismatchErr, kZRNoTileErr, kZRLentBufferErr, kZRNoMemoryErr})
    EXPECT_STRNE("unknown error", ZRErrorsGetMessage(code)) << code;
}

TEST(ErrorMessages, ATooSmallBufferIsCutAndTerminated) {
  char buffer[8] = "xxxxxxx";
  const int needed = ZRErrorsFormat(1006, buffer, sizeof buffer);
  EXPECT_EQ(static_cast<int>(std::string("damaged or unsupported file (1006)").size()), needed);
  EXPECT_EQ("damaged", std::string(buffer));
  EXPECT_EQ(needed, ZRErrorsFormat(1006, nullptr, 0));
}

}  // namespace
