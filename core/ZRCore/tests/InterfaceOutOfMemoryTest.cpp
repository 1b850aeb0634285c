// Running out of memory inside a flat function: it answers its out-of-memory result (-108,
// or the allocation failure 1002 it reports itself) or null, and no exception reaches the
// caller, whichever allocation of the call is the one that fails.
#include "FailingAllocations.h"
#include "ZRErrors.h"
#include "ZRHttpMessage.h"
#include "ZRImage.h"
#include "ZRMutex.h"
#include "ZRPresetFile.h"
#include "ZRStream.h"
#include "ZRTestSupport.h"
#include "ZRTile.h"

#include <CoreFoundation/CoreFoundation.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using zrtest::Owned;
using zrtest::SweepAllocationFailures;
using zrtest::Utf8;

// Takes these two codes alone. Any other nonzero result fails a sweep's check, so a call that
// turns lost memory into an unrelated error is caught.
bool IsFailure(int32_t result) { return result == kZRNoMemoryErr || result == kZRAllocationErr; }

// Each sweep pairs the call with a check of its answer: null passes, and so does an object that
// behaves like a complete one. The check also releases the object, since the variables outlive the
// calls.
TEST(InterfaceOutOfMemory, CreationsAnswerNullAndNothingIsThrown) {
  __ZRHttpMessage* message = nullptr;
  __ZRStream* stream = nullptr;
  __ZRMutex* mutex = nullptr;
  __ZRTile* tile = nullptr;
  // Made ahead of the sweeps, so its own allocation is no part of the calls being tested.
  Owned<CFDataRef> bytes(CFDataCreate(nullptr, reinterpret_cast<const UInt8*>("0123456789"), 10));

  SweepAllocationFailures(
      "ZRHttpMessageCreateRequest", [&] { message = ZRHttpMessageCreateRequest(CFSTR("layers"), CFSTR("ping")); },
      [&] {
        const bool answered = !message || Utf8(ZRHttpMessageGetUri(message)) == "layers";
        if (message) ZRHttpMessageRelease(message);
        return answered;
      });
  SweepAllocationFailures(
      "ZRStreamCreateForData", [&] { stream = ZRStreamCreateForData(bytes); },
      [&] {
        // No question is put to the stream here: either answer is accepted, and what was made is
        // released.
        if (stream) ZRStreamRelease(stream);
        return true;
      });
  SweepAllocationFailures(
      "ZRMutexCreate", [&] { mutex = ZRMutexCreate(); },
      [&] {
        // A mutex that was handed out must really lock and unlock; being non-null is not enough.
        const bool answered = !mutex || (ZRMutexLock(mutex) == 0 && ZRMutexUnlock(mutex) == 0);
        if (mutex) ZRMutexRelease(mutex);
        return answered;
      });
  SweepAllocationFailures(
      "ZRTileCreateWithParams", [&] { tile = ZRTileCreateWithParams(0, 0, 64, 32, 4, 8, true); },
      [&] {
        // 64 pixels of 4 bytes each make the expected 256 bytes a row.
        const bool answered = !tile || (ZRTileGetWidth(tile) == 64 && ZRTileGetRowBytes(tile) == 256);
        if (tile) ZRTileRelease(tile);
        return answered;
      });
}

// Result and output have to agree: zero comes with an object, a failure code with null. A call
// that fails but leaves an object behind, or reports success without one, does not pass.
TEST(InterfaceOutOfMemory, ResultsAreFailureCodesAndNothingIsThrown) {
  Owned<CFDataRef> bytes(CFDataCreate(nullptr, reinterpret_cast<const UInt8*>("0123456789"), 10));
  __ZRStream* source = ZRStreamCreateForData(bytes);
  ASSERT_NE(source, nullptr);
  ASSERT_EQ(ZRStreamOpen(source), 0);
  __ZRStream* part = nullptr;
  __ZRImage* image = nullptr;
  int32_t result = 0;
  // The image store's process-wide parts are made by the first image; the sweep is about
  // the calls, not about start-up.
  ASSERT_EQ(ZRImageCreateWithParams2(ZRRectMake(0, 0, 700, 600), 8, 3, 2, 0, 0, &image), 0);
  ZRImageRelease(image);
  image = nullptr;

  SweepAllocationFailures(
      "ZRStreamCreateSubStream", [&] { result = ZRStreamCreateSubStream(source, 2, 5, &part); },
      [&] {
        const bool answered = result == 0 ? part != nullptr : (IsFailure(result) && part == nullptr);
        if (part) ZRStreamRelease(part);
        // The check demands null beside a failure code. A pointer kept from an earlier success
        // would break that whenever the call leaves its output alone, and would be released a
        // second time.
        part = nullptr;
        return answered;
      });
  SweepAllocationFailures(
      "ZRImageCreateWithParams2 (tiled)",
      [&] { result = ZRImageCreateWithParams2(ZRRectMake(0, 0, 700, 600), 8, 3, 2, 0, 0, &image); },
      [&] {
        const bool answered = result == 0 ? image != nullptr : (IsFailure(result) && image == nullptr);
        if (image) ZRImageRelease(image);
        image = nullptr;
        return answered;
      });
  // The sub-streams are cut from this one source, so it is released after both sweeps are over.
  ZRStreamRelease(source);
}

TEST(InterfaceOutOfMemory, PresetFilesAreReadOrRefusedWhole) {
  const std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>presetCommonData</key><dict>"
      "<key>presetName</key><string>Warm</string></dict><key>moduleData</key><dict><key>amount</key>"
      "<integer>40</integer></dict></dict></plist>";
  Owned<CFDataRef> bytes(
      CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(xml.data()), static_cast<CFIndex>(xml.size())));
  const ZRString path("/presets/Warm.zrpreset");
  CFMutableDictionaryRef root = nullptr;

  SweepAllocationFailures(
      "ZRPresetFileCreateDictionaryFromData", [&] { root = ZRPresetFileCreateDictionaryFromData(bytes, path); },
      [&] {
        // Whole means both top-level keys, presetCommonData and moduleData. A dictionary that lost
        // one of them would count 1 and fail.
        const bool answered = !root || CFDictionaryGetCount(root) == 2;
        if (root) CFRelease(root);
        root = nullptr;
        return answered;
      });
}

}  // namespace
