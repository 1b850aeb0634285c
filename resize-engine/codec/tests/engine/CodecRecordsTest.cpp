// The codec's exported functions around the pixels: record checks, the answers of the
// decompressor to a file that arrives in pieces, best-size output, multi-frame files,
// abandoned work and damaged files.
#include "CodecTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace codectest;

namespace {

// Drives the codec's exported functions directly, checking each answer's result code and the
// fields it writes back, with pixels compared only where decoding matters. Most decoder tests
// share one encoded picture that File() builds once, and reach the codec through a Decompressor,
// which ties a handle to its input and file-info records. The call order under test is input, then
// file info, then start, then repeated STDecompress calls until 100 percent; the compressor goes
// from file info through start, frame description and compress steps to end and output. Several
// tests break that order on purpose to pin down which error wins.
constexpr uint32_t kWidth = 520, kHeight = 300;

// Packs four characters into a user data ID, first character highest: "abcd" gives 0x61626364. The
// array bound of 5 is four characters plus the terminator, so a literal of another length does not
// compile.
constexpr uint32_t Id(const char (&text)[5]) {
  // The uint8_t casts come first so that a character above 0x7F is not sign-extended into the
  // higher bytes.
  return uint32_t(uint8_t(text[0])) << 24 | uint32_t(uint8_t(text[1])) << 16 | uint32_t(uint8_t(text[2])) << 8 |
         uint8_t(text[3]);
}

// Encoded on first use and then handed out by reference, so iterators and pointers into it stay
// good for the whole run. Tests that alter the bytes have to work on a copy.
const std::vector<uint8_t>& File() {
  static const std::vector<uint8_t> file = [] {
    // The one generic plane matters to other tests: generic index 0 exists in this file and index
    // 1 does not.
    CallerBuffers image(0x100, 1, kWidth, kHeight);
    image.FillPattern(3);
    return Compress(image, 0x100, 1);
  }();
  return file;
}

// Owns one decompressor handle for a test's scope, so an ASSERT that returns early still closes
// it. A codec call fills the record it is given, and tests read the answers from input and info
// afterwards.
struct Decompressor {
  Decompressor() { EXPECT_EQ(STOpenDecompressor(&handle), 0); }
  ~Decompressor() { STCloseDecompressor(handle); }
  // Set and Append reuse the same record; input.InputState therefore describes the latest call
  // only.
  int32_t Set(const void* bytes, uint32_t length) {
    input.Length = length;
    input.Bytes = bytes;
    return STSetInputBuffer(handle, &input);
  }
  int32_t Append(const void* bytes, uint32_t length) {
    input.Length = length;
    input.Bytes = bytes;
    return STAppendInputBuffer(handle, &input);
  }
  int32_t FileInfo() { return STGetFileInfo(handle, &info); }
  // The initialisers here run before the constructor's body although they stand below it, so
  // handle is 0 until STOpenDecompressor fills it.
  uint64_t handle = 0;
  STSetInputBufferStruct input{sizeof(STSetInputBufferStruct), 0, nullptr, 0, 0};
  STGetFileInfoStruct info{sizeof(STGetFileInfoStruct), 0, 0, 0, 0, 0};
};

// A valid start for RGB 8 without generic planes, which tests then spoil one field at a time.
// Region stays all zero, and with that the whole output is decoded.
STStartDecompressStruct StartRecord(uint32_t width, uint32_t height, uint32_t progressive = 1) {
  STStartDecompressStruct start{};
  start.StructSize = sizeof start;
  start.OutputWidth = width;
  start.OutputHeight = height;
  start.PixelFormat = 0x100;
  start.Progressive = progressive;
  // 16 is a scaling value the codec accepts; the refusal test puts 7 here and gets
  // kSTScalingChoice.
  start.Scaling = 16;
  return start;
}

// Runs a started decompression into the buffers to its end; the last record.
STDecompressStruct RunDecode(uint64_t handle, CallerBuffers& out, int32_t& result) {
  STDecompressStruct record{};
  record.StructSize = sizeof record;
  record.Planes = out.Planes();
  record.RowBytes = out.Strides();
  record.StepMode = 1;
  // Ends on an error or at 100 percent, so the caller must look at result before trusting the
  // pixels. With a partial file 100 means that the data at hand is used up, not that the picture
  // is complete.
  do {
    result = STDecompress(handle, &record);
  } while (result == 0 && record.PercentDone < 100);
  return record;
}

// Fixes the precedence of the argument checks. Callers can tell a stale handle from a bad record
// only while the handle is looked at first, then the pointer, then StructSize.
TEST(CodecRecords, HandleThenNullThenSizeInThatOrder) {
  uint64_t compressor = 0, decompressor = 0;
  ASSERT_EQ(STOpenCompressor(&compressor), 0);
  ASSERT_EQ(STOpenDecompressor(&decompressor), 0);
  // Sizes that are wrong by a single byte, such as 13 for 12 and 15 for 16, show that StructSize
  // is compared exactly and not as a minimum or a maximum.
  STSetFileInfoStruct badFile{13, 0, {}, 0};
  STStartCompressStruct badStart{15, 0, 0, 16};
  STEndCompressStruct badEnd{9, 0};
  STGetFileInfoStruct badInfo{23, 0, 0, 0, 0, 0};
  STDecompressStruct badDecompress{};
  badDecompress.StructSize = 63;
  EXPECT_EQ(STSetFileInfo(compressor, &badFile), kSTInternal);
  EXPECT_EQ(STStartCompress(compressor, &badStart), kSTInternal);
  EXPECT_EQ(STEndCompress(compressor, &badEnd), kSTInternal);
  EXPECT_EQ(STGetFileInfo(decompressor, &badInfo), kSTInternal);
  EXPECT_EQ(STDecompress(decompressor, &badDecompress), kSTInternal);
  EXPECT_EQ(STSetFileInfo(compressor, nullptr), kSTNullArgument);
  EXPECT_EQ(STGetFileInfo(decompressor, nullptr), kSTNullArgument);
  // An unknown handle, or one of the other kind, wins over a bad record.
  EXPECT_EQ(STSetFileInfo(compressor + 1000, &badFile), kSTNoSuchHandle);
  // A null record together with a handle of the wrong kind: the handle error has to win here as
  // well.
  EXPECT_EQ(STSetFileInfo(decompressor, nullptr), kSTNoSuchHandle);
  EXPECT_EQ(STDecompress(compressor, &badDecompress), kSTNoSuchHandle);
  EXPECT_EQ(STOpenCompressor(nullptr), kSTNullArgument);
  EXPECT_EQ(STOpenDecompressor(nullptr), kSTNullArgument);
  // Compressor checks of its own.
  STStartCompressStruct start{16, 2, 0, 16};
  EXPECT_EQ(STStartCompress(compressor, &start), kSTCodingMode);
  // The sizes are right from here on, so the refusal comes from the value: 15 in the last field
  // where 16 is accepted.
  start = STStartCompressStruct{16, 0, 0, 15};
  EXPECT_EQ(STStartCompress(compressor, &start), kSTScalingChoice);
  STCompressStruct compress{};
  compress.StructSize = sizeof compress;
  // Non-null arrays get the call past the null check, so that the missing start is what it
  // reports.
  void* planes[1] = {nullptr};
  uint32_t strides[1] = {0};
  compress.Planes = planes;
  compress.RowBytes = strides;
  EXPECT_EQ(STCompress(compressor, &compress), kSTNotStarted);
  // The compressor is still not started, yet the null argument is now reported: the pointer check
  // comes before the state check.
  compress.Planes = nullptr;
  EXPECT_EQ(STCompress(compressor, &compress), kSTNullArgument);
  EXPECT_EQ(STCloseCompressor(compressor), 0);
  // A closed handle is unknown at once, so closing twice is an error and not a silent success.
  EXPECT_EQ(STCloseCompressor(compressor), kSTNoSuchHandle);
  EXPECT_EQ(STCloseDecompressor(decompressor), 0);
}

// Walks one compressor through its states with a refused call at several of them, then reads the
// file back. The refused calls must leave the state alone, because the same handle goes on to
// produce a good file.
TEST(CodecRecords, CompressorStatesAndOutputInPieces) {
  CallerBuffers image(0x100, 0, 64, 48);
  image.FillPattern(1);
  uint64_t handle = 0;
  ASSERT_EQ(STOpenCompressor(&handle), 0);
  STSetFileInfoStruct fileInfo{12, 0, {}, 77};
  STStartCompressStruct start{16, 0, 0, 16};
  ASSERT_EQ(STSetFileInfo(handle, &fileInfo), 0);
  ASSERT_EQ(STStartCompress(handle, &start), 0);
  // Index 0 means the first frame, which has not been described yet. The file's own user data uses
  // index 0xFFFFFFFF and can be set at this point.
  STSetUserDataStruct tooEarly{24, 0, Id("abcd"), 3, "xyz"};
  EXPECT_EQ(STSetUserData(handle, &tooEarly), kSTIndexOutOfRange);
  STSetUserDataStruct fileData{24, 0xFFFFFFFF, Id("abcd"), 3, "xyz"};
  EXPECT_EQ(STSetUserData(handle, &fileData), 0);
  STSetFrameInfoStruct frame{};
  frame.StructSize = sizeof frame;
  frame.Frame = frame.Region = STRectangle{0, 0, 64, 48};
  frame.PixelFormat = 0x3100;  // layout 0x3000 does not exist
  EXPECT_EQ(STSetFrameInfo(handle, &frame), kSTColorFormat);
  frame.PixelFormat = 0x10C;  // indexed without a table
  EXPECT_EQ(STSetFrameInfo(handle, &frame), kSTColorTable);
  frame.PixelFormat = 0x100;
  frame.FrameValue = 5;
  ASSERT_EQ(STSetFrameInfo(handle, &frame), 0);
  // Still index 0: the two refused descriptions above did not use up a frame number.
  EXPECT_EQ(frame.FrameIndex, 0u);
  STSetUserDataStruct frameData{24, 0, Id("efgh"), 2, "qq"};
  EXPECT_EQ(STSetUserData(handle, &frameData), 0);
  STCompressStruct compress{};
  compress.StructSize = sizeof compress;
  compress.Planes = image.Planes();
  compress.RowBytes = image.Strides();
  compress.StepMode = 0;
  // last holds the percentage of the call before, since progress may stand still between calls but
  // must not go back.
  uint32_t calls = 0, last = 0;
  do {
    ASSERT_EQ(STCompress(handle, &compress), 0);
    EXPECT_GE(compress.PercentDone, last);
    last = compress.PercentDone;
    ++calls;
  } while (compress.PercentDone < 100);
  EXPECT_GT(calls, 2u);  // one state step per call
  // Calling again after the end is allowed and changes nothing.
  ASSERT_EQ(STCompress(handle, &compress), 0);
  EXPECT_EQ(compress.PercentDone, 100u);
  STEndCompressStruct end{8, 0};
  ASSERT_EQ(STEndCompress(handle, &end), 0);
  ASSERT_GT(end.OutputSize, 100u);
  std::vector<uint8_t> file(end.OutputSize);
  // Takes the first 100 bytes, then the rest with a length of 0. The check that OutputSize is
  // above 100 keeps the first piece inside the buffer and leaves something for the second.
  STGetOutputBufferStruct piece{16, 100, file.data()};
  ASSERT_EQ(STGetOutputBuffer(handle, &piece), 0);
  piece = STGetOutputBufferStruct{16, 0, file.data() + 100};
  ASSERT_EQ(STGetOutputBuffer(handle, &piece), 0);
  EXPECT_EQ(STGetOutputBuffer(handle, &piece), 0);  // nothing remains
  EXPECT_EQ(STCloseCompressor(handle), 0);

  // What the file tells.
  Decompressor d;
  ASSERT_EQ(d.Set(file.data(), uint32_t(file.size())), 0);
  EXPECT_EQ(d.input.InputState, 3u);
  STGetFrameInfoStruct frameInfo{};
  frameInfo.StructSize = sizeof frameInfo;
  // Frame queries depend on STGetFileInfo having run, even when the whole file is already set as
  // input.
  EXPECT_EQ(STGetFrameInfo(d.handle, &frameInfo), kSTIndexOutOfRange);  // before the file info
  ASSERT_EQ(d.FileInfo(), 0);
  EXPECT_EQ(d.info.NumFrames, 1u);
  EXPECT_EQ(d.info.FileValue, 0u);  // the file keeps the caller's values for multi-frame files only
  EXPECT_EQ(d.info.NumUserData, 1u);
  ASSERT_EQ(STGetFrameInfo(d.handle, &frameInfo), 0);
  EXPECT_EQ(frameInfo.Bounds.width, 64u);
  EXPECT_EQ(frameInfo.Bounds.height, 48u);
  EXPECT_EQ(frameInfo.PixelFormat, 0u);
  EXPECT_EQ(frameInfo.FrameValue, 0u);
  EXPECT_EQ(frameInfo.NumUserData, 1u);
  // The count starts at 9 so that the 1 expected below can only come from the call.
  STGetUserIDCountStruct count{16, 0, Id("efgh"), 9};
  ASSERT_EQ(STGetUserIDCount(d.handle, &count), 0);
  EXPECT_EQ(count.Count, 1u);
  STGetUserInfoStruct userInfo{20, 0xFFFFFFFF, 0, 0, 0};
  ASSERT_EQ(STGetUserInfo(d.handle, &userInfo), 0);
  EXPECT_EQ(userInfo.ID, uint32_t(Id("abcd")));
  EXPECT_EQ(userInfo.Length, 3u);
  // Exactly the 3 bytes reported by STGetUserInfo, without room for a terminator; hence the string
  // is built with an explicit length.
  char bytes[3] = {};
  STGetUserDataStruct userData{24, 0xFFFFFFFF, 0, 0, bytes};
  ASSERT_EQ(STGetUserData(d.handle, &userData), 0);
  EXPECT_EQ(std::string(bytes, 3), "xyz");
  STVisuallyLosslessStruct lossless{20, 0, 0, 10, 0};
  // DisplayWidth is still 0 and is refused; with 64 the same record is accepted.
  EXPECT_EQ(STGetVisuallyLosslessLength(d.handle, &lossless), kSTBadOutputSize);
  lossless.DisplayWidth = 64;
  ASSERT_EQ(STGetVisuallyLosslessLength(d.handle, &lossless), 0);
  EXPECT_GT(lossless.Length, 0u);
  EXPECT_LE(lossless.Length, file.size());
}

// Each bad start must be refused by its own check. The final STDecompress shows that none of them
// left a started decode behind.
TEST(CodecRecords, DecompressorRefusesBadStarts) {
  Decompressor d;
  STStartDecompressStruct start = StartRecord(kWidth, kHeight);
  EXPECT_EQ(STStartDecompress(d.handle, &start), kSTHeaderIncomplete);
  ASSERT_EQ(d.Set(File().data(), uint32_t(File().size())), 0);
  EXPECT_EQ(STStartDecompress(d.handle, &start), kSTIndexOutOfRange);  // frames unknown yet
  EXPECT_EQ(d.Append(File().data(), 10), kSTHeaderIncomplete);        // not a growable input
  ASSERT_EQ(d.FileInfo(), 0);
  struct Bad {
    uint32_t width, height;
    STRectangle region;
    uint32_t scaling;
    int32_t result;
  };
  // The first region ends at 50 + 51 = 101, one column past a width of 100; the second starts one
  // column too far left. The all-zero regions are no error in themselves, so those two cases fail
  // on size and scaling.
  for (const Bad& bad : {Bad{0, 10, {0, 0, 0, 0}, 16, kSTBadOutputSize},
                         Bad{100, 100, {50, 0, 51, 10}, 16, kSTRegionOutside},
                         Bad{100, 100, {-1, 0, 10, 10}, 16, kSTRegionOutside},
                         Bad{100, 100, {0, 0, 0, 0}, 7, kSTScalingChoice}}) {
    start = StartRecord(bad.width, bad.height);
    start.Region = bad.region;
    start.Scaling = bad.scaling;
    EXPECT_EQ(STStartDecompress(d.handle, &start), bad.result) << bad.width << " " << bad.scaling;
  }
  // A fresh record, so that nothing from the loop above can cause the refusal. The count says one
  // generic plane while GenericIndices is still null.
  start = StartRecord(100, 100);
  start.GenericCount = 1;
  EXPECT_EQ(STStartDecompress(d.handle, &start), kSTNullArgument);
  const uint32_t missing = 1;  // the frame has one generic component: index 0
  start.GenericIndices = &missing;
  EXPECT_LT(STStartDecompress(d.handle, &start), 0);
  start = StartRecord(100, 100);
  start.PixelFormat = 0x110;  // CMYK out of an RGB frame
  EXPECT_LT(STStartDecompress(d.handle, &start), 0);
  // Decompressing without a started decode.
  CallerBuffers out(0x100, 0, 100, 100);
  STDecompressStruct record{};
  record.StructSize = sizeof record;
  record.Planes = out.Planes();
  record.RowBytes = out.Strides();
  EXPECT_EQ(STDecompress(d.handle, &record), kSTNotStarted);
  // 7 is neither answer, so a call that failed without writing valid would be noticed.
  uint32_t valid = 7;
  const char notKwav[16] = "not a KWAV file";
  EXPECT_LT(STTestIfValid(notKwav, sizeof notKwav, &valid), 0);
  EXPECT_EQ(valid, 0u);
  EXPECT_EQ(STTestIfValid(File().data(), uint32_t(File().size()), &valid), 0);
  EXPECT_EQ(valid, 1u);
}

// Feeds the file as a slow transfer would and decodes from time to time. More data must not lower
// the input state, nor noticeably the picture quality.
TEST(CodecProgressive, FileArrivingInPiecesDecodesAtEveryStage) {
  // The reference is the decoder's own result for the complete file, so the last stage can be
  // asked to match it exactly.
  CallerBuffers full(0x100, 0, kWidth, kHeight);
  ASSERT_EQ(Decompress(File(), full, 0x100, 0), 0);
  Decompressor d;
  // STAppendInputBuffer needs an input opened by this reset; after STSetInputBuffer it is refused.
  ASSERT_EQ(STResetInputBuffer(d.handle), 0);
  const std::vector<uint8_t>& file = File();
  uint32_t lastState = 0, decodes = 0;
  double lastPsnr = 0;
  for (size_t at = 0; at < file.size();) {
    // Steps of 7 bytes cut through the headers at many places. They end at 58 x 7 = 406, the first
    // multiple at or above 400, and larger pieces follow.
    const size_t piece = std::min<size_t>(at < 400 ? 7 : 4099, file.size() - at);
    // Each piece from a buffer of its own size: nothing past it may be read.
    const std::vector<uint8_t> bytes(file.begin() + long(at), file.begin() + long(at + piece));
    ASSERT_EQ(d.Append(bytes.data(), uint32_t(bytes.size())), 0) << at;
    at += piece;
    EXPECT_GE(d.input.InputState, lastState);
    lastState = d.input.InputState;
    const int32_t info = d.FileInfo();
    // The file info may stay incomplete only while the input state is below 2.
    if (info == kSTHeaderIncomplete) {
      EXPECT_LT(lastState, 2u);
      continue;
    }
    ASSERT_EQ(info, 0);
    // The file info can be ready before there is enough data to start a decode.
    if (lastState < 2) continue;
    // Decoding after every piece would be slow. With at = 406 + 4099k the quotient is k, so large
    // pieces decode at k = 8, 16 and so on; small pieces give 0 and all pass, as does the last
    // piece.
    if (at != file.size() && (at / 4099) % 8 != 0) continue;
    STStartDecompressStruct start = StartRecord(kWidth, kHeight);
    // Starts again on the same handle each time, without ending the previous decode.
    ASSERT_EQ(STStartDecompress(d.handle, &start), 0);
    CallerBuffers out(0x100, 0, kWidth, kHeight);
    int32_t result = 0;
    RunDecode(d.handle, out, result);
    ASSERT_EQ(result, 0) << at;
    const double psnr = Psnr(full, out);
    // Half a decibel of slack, because a little more data may make single samples slightly worse.
    EXPECT_GE(psnr + 0.5, lastPsnr) << at;
    lastPsnr = psnr;
    ++decodes;
  }
  EXPECT_EQ(lastState, 3u);
  EXPECT_GT(decodes, 2u);
  EXPECT_EQ(lastPsnr, 99.0);  // the whole file decodes exactly
}

TEST(CodecProgressive, BestSizeOutputIsCentredUntilTheFileIsThere) {
  // A fifth of the file has to be enough for a complete file info and a start, but not for the
  // full resolution.
  const std::vector<uint8_t> part(File().begin(), File().begin() + long(File().size() / 5));
  for (const std::vector<uint8_t>* file : {&part, &File()}) {
    Decompressor d;
    ASSERT_EQ(d.Set(file->data(), uint32_t(file->size())), 0);
    ASSERT_EQ(d.FileInfo(), 0);
    // Progressive is 0 here, which selects the behaviour under test: the output is the best size
    // the data allows instead of an enlarged blurry picture.
    STStartDecompressStruct start = StartRecord(kWidth, kHeight, 0);
    ASSERT_EQ(STStartDecompress(d.handle, &start), 0);
    CallerBuffers out(0x100, 0, kWidth, kHeight);
    int32_t result = 0;
    const STDecompressStruct last = RunDecode(d.handle, out, result);
    ASSERT_EQ(result, 0);
    STGetFrameInfoStruct frameInfo{};
    frameInfo.StructSize = sizeof frameInfo;
    // Asked after the decode, as Showable is compared with what was just painted.
    ASSERT_EQ(STGetFrameInfo(d.handle, &frameInfo), 0);
    if (file == &part) {
      EXPECT_LT(frameInfo.Showable.width, kWidth);
      EXPECT_GT(frameInfo.Showable.width, 0u);
      // The smaller picture sits in the middle; the margins stay untouched.
      EXPECT_EQ(out.Get(0, 0, 0), 0u);
      EXPECT_EQ(out.Get(1, kWidth - 1, kHeight - 1), 0u);
      EXPECT_NE(out.Get(1, kWidth / 2, kHeight / 2), 0u);
    } else {
      EXPECT_EQ(frameInfo.Showable.width, kWidth);
      EXPECT_EQ(last.PercentDone, 100u);
    }
  }
}

// Both frames must decode exactly and on their own, whichever one is asked for. The refused calls
// in between must not disturb the file.
TEST(CodecMultiFrame, LaterFramesPaintOverTheFirst) {
  const uint32_t w = 96, h = 64;
  CallerBuffers first(0x100, 0, w, h), second(0x100, 0, w, h);
  first.FillPattern(1);
  second.FillPattern(1);
  // Changes component 0 in a 30 x 10 patch only. Since 255 is odd, 255 - v never equals v, so
  // every sample in the patch really differs.
  for (uint32_t y = 20; y < 30; ++y)
    for (uint32_t x = 40; x < 70; ++x) second.Set(0, x, y, 255 - second.Get(0, x, y));
  uint64_t handle = 0;
  ASSERT_EQ(STOpenCompressor(&handle), 0);
  // The 1 makes this a multi-frame file; that is also why the value 77 survives into the file
  // here.
  STSetFileInfoStruct fileInfo{12, 1, {}, 77};
  ASSERT_EQ(STSetFileInfo(handle, &fileInfo), 0);
  STStartCompressStruct bands{16, 0, 1, 16};
  // Refused, but the compressor is not spoiled: the plain start below succeeds on the same handle.
  EXPECT_EQ(STStartCompress(handle, &bands), kSTBandsInMultiFrame);
  STStartCompressStruct start{16, 0, 0, 16};
  ASSERT_EQ(STStartCompress(handle, &start), 0);
  for (CallerBuffers* image : {&first, &second}) {
    STSetFrameInfoStruct frame{};
    frame.StructSize = sizeof frame;
    frame.Frame = frame.Region = STRectangle{0, 0, w, h};
    frame.PixelFormat = 0x100;
    frame.FrameValue = image == &first ? 5 : 6;
    ASSERT_EQ(STSetFrameInfo(handle, &frame), 0);
    STCompressStruct compress{};
    compress.StructSize = sizeof compress;
    compress.Planes = image->Planes();
    compress.RowBytes = image->Strides();
    compress.StepMode = 2;
    do {
      ASSERT_EQ(STCompress(handle, &compress), 0);
    } while (compress.PercentDone < 100);
  }
  STSetFrameInfoStruct other{};
  other.StructSize = sizeof other;
  // One column wider than the frames before, 97 against 96. NumFrames is checked to be 2 later, so
  // the refused frame must not be counted.
  other.Frame = other.Region = STRectangle{0, 0, w + 1, h};
  other.PixelFormat = 0x100;
  EXPECT_EQ(STSetFrameInfo(handle, &other), kSTFrameMismatch);
  STEndCompressStruct end{8, 0};
  ASSERT_EQ(STEndCompress(handle, &end), 0);
  std::vector<uint8_t> file(end.OutputSize);
  STGetOutputBufferStruct output{16, 0, file.data()};
  ASSERT_EQ(STGetOutputBuffer(handle, &output), 0);
  ASSERT_EQ(STCloseCompressor(handle), 0);

  Decompressor d;
  ASSERT_EQ(d.Set(file.data(), uint32_t(file.size())), 0);
  ASSERT_EQ(d.FileInfo(), 0);
  EXPECT_EQ(d.info.NumFrames, 2u);
  EXPECT_EQ(d.info.MultiFrame, 1u);
  EXPECT_EQ(d.info.FileValue, 77u);
  STGetFrameInfoStruct frameInfo{};
  frameInfo.StructSize = sizeof frameInfo;
  frameInfo.Frame = 1;
  ASSERT_EQ(STGetFrameInfo(d.handle, &frameInfo), 0);
  EXPECT_EQ(frameInfo.FrameValue, 6u);
  // Frame indices count from 0. Frame 1 must come out as the complete second image, not just the
  // patch that changed.
  for (uint32_t index : {0u, 1u}) {
    STStartDecompressStruct startDecode = StartRecord(w, h);
    startDecode.Frame = index;
    ASSERT_EQ(STStartDecompress(d.handle, &startDecode), 0);
    CallerBuffers out(0x100, 0, w, h);
    int32_t result = 0;
    RunDecode(d.handle, out, result);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(Psnr(index == 0 ? first : second, out), 99.0) << index;
  }
  STStartDecompressStruct banded = StartRecord(w, h);
  banded.BandOutput = 1;
  EXPECT_EQ(STStartDecompress(d.handle, &banded), kSTBandsMultiFrame);
}

TEST(CodecAbandon, WorkStoppedHalfWayShutsDownCleanly) {
  // Compression ended before the frame is finished drops everything.
  CallerBuffers image(0x100, 0, kWidth, kHeight);
  image.FillPattern(2);
  uint64_t handle = 0;
  ASSERT_EQ(STOpenCompressor(&handle), 0);
  STSetFileInfoStruct fileInfo{12, 0, {}, 0};
  STStartCompressStruct start{16, 0, 0, 16};
  ASSERT_EQ(STSetFileInfo(handle, &fileInfo), 0);
  ASSERT_EQ(STStartCompress(handle, &start), 0);
  STSetFrameInfoStruct frame{};
  frame.StructSize = sizeof frame;
  frame.Frame = frame.Region = STRectangle{0, 0, kWidth, kHeight};
  frame.PixelFormat = 0x100;
  ASSERT_EQ(STSetFrameInfo(handle, &frame), 0);
  STCompressStruct compress{};
  compress.StructSize = sizeof compress;
  compress.Planes = image.Planes();
  compress.RowBytes = image.Strides();
  // The picture is large enough that a single call in this mode leaves work undone, which the
  // check on PercentDone confirms.
  compress.StepMode = 1;
  ASSERT_EQ(STCompress(handle, &compress), 0);
  ASSERT_LT(compress.PercentDone, 100u);
  // Starts at 123 so that the 0 expected below must have been written by the call.
  STEndCompressStruct end{8, 123};
  EXPECT_EQ(STEndCompress(handle, &end), 0);
  EXPECT_EQ(end.OutputSize, 0u);
  EXPECT_EQ(STCloseCompressor(handle), 0);

  // A decode left after a few steps, with workers running, ends and closes at once.
  for (bool endFirst : {true, false}) {
    Decompressor d;
    ASSERT_EQ(d.Set(File().data(), uint32_t(File().size())), 0);
    ASSERT_EQ(d.FileInfo(), 0);
    STStartDecompressStruct startDecode = StartRecord(kWidth, kHeight);
    ASSERT_EQ(STStartDecompress(d.handle, &startDecode), 0);
    // Declared after d and so destroyed before it: in the second round the handle is closed when
    // these pixels are already gone. Work that is still pending must not write to them then.
    CallerBuffers out(0x100, 0, kWidth, kHeight);
    STDecompressStruct record{};
    record.StructSize = sizeof record;
    record.Planes = out.Planes();
    record.RowBytes = out.Strides();
    record.StepMode = 0;
    for (int i = 0; i < 3; ++i) ASSERT_EQ(STDecompress(d.handle, &record), 0);
    EXPECT_LT(record.PercentDone, 100u);
    if (endFirst) {
      EXPECT_EQ(STEndDecompress(d.handle), 0);
    }
  }
}

// Every third trial cuts the file, the others flip bits. The generator starts from a fixed state,
// so a failing trial number can be repeated exactly.
TEST(CodecDamage, DamagedAndCutFilesFailCleanly) {
  const std::vector<uint8_t>& good = File();
  uint32_t state = 12345;
  for (int trial = 0; trial < 60; ++trial) {
    std::vector<uint8_t> bad = good;
    if (trial % 3 == 0) {
      bad.resize(size_t(state % bad.size()));  // cut
    } else {
      // One to five flips, depending on the trial: trial 4 makes 1 + 4 = 5, trial 5 makes 1. Two
      // draws may hit the same bit and undo each other, which leaves a good file and is allowed
      // for below.
      for (int k = 0; k < 1 + trial % 5; ++k) {
        // Unsigned arithmetic wraps at 32 bits, which the generator depends on. The position is
        // taken from the bits above the lowest 8 and the bit number from the lowest 3, so the two
        // do not share bits.
        state = state * 1664525u + 1013904223u;
        // Mostly the headers: the first few hundred bytes hold every size and count.
        const size_t at = trial % 2 ? (state >> 8) % std::min<size_t>(bad.size(), 600) : (state >> 8) % bad.size();
        bad[at] ^= uint8_t(1u << (state % 8));
      }
    }
    // Steps once more in every trial; a cut draws nothing itself, and its length comes from the
    // state left by the trial before.
    state = state * 1664525u + 1013904223u;
    // A cut vector keeps its old capacity. Asking to give it back lets a memory checker see a read
    // past the new end.
    bad.shrink_to_fit();
    CallerBuffers out(0x100, 1, kWidth / 2, kHeight / 2);
    DecompressOptions options;
    // Trials 1, 5, 9 and so on use three workers, so that failures inside worker threads are
    // covered too.
    options.workers = trial % 4 == 1 ? 3 : 1;
    const int32_t result = Decompress(bad, out, 0x100, 1, options);
    // 0 is accepted because damage may go unnoticed or hit data that this reduced decode does not
    // need. A positive result would be neither success nor an error code.
    EXPECT_LE(result, 0) << trial;  // any answer but a crash, a hang or an over-read
  }
}

// An indexed panel whose padded size is not made of whole 8 x 8 blocks (found by the
// fuzz target): refused as damage instead of reaching the index unpacker.
TEST(CodecDamage, IndexedPanelWithPartialBlocks) {
  const std::vector<uint8_t> file = {
    0x4b, 0x57, 0x41, 0x56, 0x0d, 0x0a, 0x89, 0x0a, 0x42, 0x03, 0x50, 0x0a, 0x01, 0xff,
    0xff, 0x03, 0x00, 0xff, 0xff, 0x03, 0x00, 0x42, 0x31, 0x1b, 0x01, 0x07, 0x00, 0x00,
    0xff, 0x00, 0x24, 0xdb, 0x61, 0x48, 0xb7, 0xc2, 0x6d, 0x92, 0x23, 0x91, 0x6e, 0x84,
    0xb6, 0x49, 0xe5, 0xda, 0x25, 0x46, 0xff, 0x00, 0xa7, 0x40, 0x01, 0x0a, 0x53, 0x03,
    0x01, 0x2f, 0x10, 0x00, 0x00, 0x81, 0x40, 0x8b, 0x02, 0x00, 0x78, 0x9c, 0x6d, 0x4f,
    0x09, 0x0a, 0xc4, 0x40, 0x08, 0xd3, 0x98, 0xf4, 0xff, 0x4f, 0x5e, 0xa3, 0x1d, 0xda,
    0xc2, 0x0a, 0x53, 0x24, 0xe6, 0x6a, 0x29, 0x2b, 0x20, 0x26, 0x92, 0x45, 0x64, 0xa0,
    0x32, 0x4b, 0xe2, 0x25, 0x64, 0xb2, 0x11, 0xa0, 0x10, 0xbb, 0x51, 0xaa, 0x7e, 0x62,
    0xf5, 0x2d, 0x51, 0x3d, 0xe9, 0xf1, 0x62, 0x24, 0x86, 0x72, 0xae, 0x66, 0x6a, 0x3f,
    0x8b, 0xf0, 0xad, 0xa5, 0x1d, 0x3b, 0x0e, 0x8f, 0xcd, 0xfa, 0x20, 0xa2, 0xef, 0x4d,
    0x1e, 0xa6, 0xa3, 0x5f, 0x2a, 0xe9, 0x92, 0x75, 0xc7, 0xbf, 0x3b, 0x4f, 0x82, 0x57,
    0x5a, 0xbc, 0x46, 0xeb, 0xbf, 0x30, 0xee, 0x18, 0xa3, 0x0e, 0xa3, 0x07, 0x87, 0x19,
    0x3e, 0x4d, 0x85, 0x7a, 0x7a, 0xcc, 0x98, 0xb6, 0x85, 0x9a, 0xdb, 0xa5, 0x5c, 0xcb,
    0xbd, 0x26, 0x8a, 0xfb, 0xc3, 0x13, 0x35, 0x9e, 0xa7, 0xc4, 0x1f, 0xfc, 0xba, 0x71,
    0xdc, 0xf0, 0x87, 0xff, 0x03, 0x00, 0x18, 0x04, 0x08,
  };
  // The refusal must reach the caller both with a single worker and with two.
  for (uint16_t workers : {1, 2}) {
    Decompressor d;
    ASSERT_EQ(d.Set(file.data(), uint32_t(file.size())), 0);
    // The headers of this file have to be accepted; the damage may show only when the pixels are
    // decoded.
    ASSERT_EQ(d.FileInfo(), 0);
    STGetFrameInfoStruct frameInfo{};
    frameInfo.StructSize = sizeof frameInfo;
    ASSERT_EQ(STGetFrameInfo(d.handle, &frameInfo), 0);
    // d serves only to learn the frame's bounds, so the buffers match the frame at its own size.
    // Decompress then gets the bytes anew.
    CallerBuffers out(0x115, 0, frameInfo.Bounds.width, frameInfo.Bounds.height);
    DecompressOptions options;
    options.workers = workers;
    // Strictly below 0, unlike the random damage above: here a successful decode would be wrong.
    EXPECT_LT(Decompress(file, out, 0x115, 0, options), 0);
  }
}

}  // namespace
