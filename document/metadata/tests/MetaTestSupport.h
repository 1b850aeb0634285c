// Helpers of the metadata tests: holders, a JPEG codec over libjpeg standing in for the
// format framework's (installed for the tests that need thumbnails and previews), small
// JPEG files and the segments inside them, and running the independent tools (exiv2,
// exiftool) whose files and readings the tests compare with ours.
#pragma once

#include <ZRDocument/ZRMetaData.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>

#include "MetaData.h"
#include "MetaDataImageCodec.h"
#include "MetaValue.h"
#include "ZRTestSupport.h"

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <jpeglib.h>

namespace metatest {

using zrtest::Cf;
using zrtest::CommandOutput;
using zrtest::FileURL;
using zrtest::Held;
using zrtest::Owned;
using zrtest::TempFolder;
using zrtest::Utf8;

using Meta = Held<__ZRMetaData, ZRMetaDataRelease>;
using Image = Held<__ZRImage, ZRImageRelease>;

inline std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline CFDataRef Data(const std::vector<uint8_t>& bytes) {
  return CFDataCreate(nullptr, bytes.data(), static_cast<CFIndex>(bytes.size()));
}

inline CFDataRef Data(const std::string& text) {
  return CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(text.data()), static_cast<CFIndex>(text.size()));
}

inline std::vector<uint8_t> Bytes(CFDataRef data) {
  if (!data) return {};
  return std::vector<uint8_t>(CFDataGetBytePtr(data), CFDataGetBytePtr(data) + CFDataGetLength(data));
}

inline std::string Text(CFDataRef data) {
  if (!data) return std::string();
  return std::string(reinterpret_cast<const char*>(CFDataGetBytePtr(data)), static_cast<size_t>(CFDataGetLength(data)));
}

// ---- JPEG through libjpeg --------------------------------------------------------------------

struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

inline void OnJpegError(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }

// Encodes packed 8-bit RGB (or gray with planes 1) rows. Only plain data lives across the
// jump: the output buffer is libjpeg's, freed after.
inline std::vector<uint8_t> EncodeJpeg(const uint8_t* pixels, int width, int height, int planes, int quality = 90) {
  jpeg_compress_struct info;
  JpegError error;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = OnJpegError;
  if (setjmp(error.jump)) {
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return {};
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = planes;
  info.in_color_space = planes == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(pixels + static_cast<size_t>(info.next_scanline) * width * planes);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::vector<uint8_t> out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

// A JPEG of the size whose pixels are a gradient (red across, green down).
inline std::vector<uint8_t> GradientJpeg(int width, int height) {
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = pixels.data() + (static_cast<size_t>(y) * width + x) * 3;
      p[0] = static_cast<uint8_t>(x * 255 / (width > 1 ? width - 1 : 1));
      p[1] = static_cast<uint8_t>(y * 255 / (height > 1 ? height - 1 : 1));
      p[2] = 128;
    }
  return EncodeJpeg(pixels.data(), width, height, 3);
}

// Decodes into packed RGB; the size in width and height. Empty on failure.
inline std::vector<uint8_t> DecodeJpeg(const uint8_t* bytes, size_t length, int* width, int* height, int scale = 1) {
  jpeg_decompress_struct info;
  JpegError error;
  std::vector<uint8_t>* pixels = new std::vector<uint8_t>();  // outlives a jump; freed below
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = OnJpegError;
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    delete pixels;
    return {};
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, const_cast<unsigned char*>(bytes), static_cast<unsigned long>(length));
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_RGB;
  info.scale_num = 1;
  info.scale_denom = static_cast<unsigned int>(scale);
  jpeg_start_decompress(&info);
  *width = static_cast<int>(info.output_width);
  *height = static_cast<int>(info.output_height);
  pixels->resize(static_cast<size_t>(info.output_width) * info.output_height * 3);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = pixels->data() + static_cast<size_t>(info.output_scanline) * info.output_width * 3;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  std::vector<uint8_t> out = std::move(*pixels);
  delete pixels;
  return out;
}

// The test codec: libjpeg in place of the format framework's JPEG adapter.
inline int32_t TestDecode(CFDataRef jpeg, ZRSize fit, __ZRImage** image) {
  *image = nullptr;
  int width = 0, height = 0;
  // The largest power-of-two reduction that still covers `fit`.
  int scale = 1;
  if (fit.width > 0 && fit.height > 0) {
    std::vector<uint8_t> probe = DecodeJpeg(CFDataGetBytePtr(jpeg), static_cast<size_t>(CFDataGetLength(jpeg)),
                                            &width, &height, 8);
    if (probe.empty()) return kZRInvalidDataErr;
    while (scale < 8 && width * 8 / (scale * 2) >= fit.width && height * 8 / (scale * 2) >= fit.height) scale *= 2;
  }
  std::vector<uint8_t> pixels = DecodeJpeg(CFDataGetBytePtr(jpeg), static_cast<size_t>(CFDataGetLength(jpeg)),
                                           &width, &height, scale);
  if (pixels.empty()) return kZRInvalidDataErr;
  const int32_t result = ZRImageCreateWithParams2(ZRRect{0, 0, width, height}, 8, 3, 2, 0, 1, image);
  if (result != 0) return result;
  return ZRImageWrite(*image, ZRRect{0, 0, width, height}, 0, -1, pixels.data(), 0);
}

inline int32_t TestEncode(__ZRImage* image, CFDataRef* jpeg) {
  const ZRRect bounds = ZRImageGetBounds(image);
  std::vector<uint8_t> pixels(static_cast<size_t>(bounds.width) * bounds.height * 3);
  const int32_t result = ZRImageRead(image, bounds, 0, 2, pixels.data(), 0);
  if (result != 0) return result;
  *jpeg = Data(EncodeJpeg(pixels.data(), bounds.width, bounds.height, 3));
  return *jpeg ? 0 : kZRAllocationErr;
}

// Installs the test codec for the life of the holder, then puts back the one installed
// before (the framework's, whose JPEG adapter this build may not have).
class ScopedTestCodec {
 public:
  ScopedTestCodec() : mSaved(MetaDataGetImageCodec()) {
    const MetaDataImageCodec codec{TestDecode, TestEncode};
    MetaDataSetImageCodec(&codec);
  }
  ~ScopedTestCodec() { MetaDataSetImageCodec(&mSaved); }
  ScopedTestCodec(const ScopedTestCodec&) = delete;
  ScopedTestCodec& operator=(const ScopedTestCodec&) = delete;

 private:
  MetaDataImageCodec mSaved;
};

// +1: a memory RGB image of one colour.
inline __ZRImage* SolidImage(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
  __ZRImage* image = nullptr;
  if (ZRImageCreateWithParams2(ZRRect{0, 0, width, height}, 8, 3, 2, 0, 1, &image) != 0) return nullptr;
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 3);
  for (size_t i = 0; i < pixels.size(); i += 3) {
    pixels[i] = r;
    pixels[i + 1] = g;
    pixels[i + 2] = b;
  }
  ZRImageWrite(image, ZRRect{0, 0, width, height}, 0, -1, pixels.data(), 0);
  return image;
}

// ---- JPEG segments ---------------------------------------------------------------------------

// The payloads of the JPEG's segments with the marker (0xE1 for APP1 ...) that begin with
// the signature, signature included, in file order.
inline std::vector<std::vector<uint8_t>> Segments(const std::vector<uint8_t>& jpeg, uint8_t marker,
                                                  const std::string& signature) {
  std::vector<std::vector<uint8_t>> out;
  size_t at = 2;
  while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
    const uint8_t code = jpeg[at + 1];
    if (code == 0xDA || code == 0xD9) break;
    const size_t length = static_cast<size_t>(jpeg[at + 2]) << 8 | jpeg[at + 3];
    if (length < 2 || at + 2 + length > jpeg.size()) break;
    const uint8_t* payload = jpeg.data() + at + 4;
    if (code == marker && length - 2 >= signature.size() && std::memcmp(payload, signature.data(), signature.size()) == 0)
      out.emplace_back(payload, payload + length - 2);
    at += 2 + length;
  }
  return out;
}

// The JPEG with a segment inserted after SOI.
inline std::vector<uint8_t> WithSegment(const std::vector<uint8_t>& jpeg, uint8_t marker,
                                        const std::vector<uint8_t>& payload) {
  const size_t length = payload.size() + 2;
  std::vector<uint8_t> out(jpeg.begin(), jpeg.begin() + 2);
  out.reserve(jpeg.size() + 2 + length);
  const uint8_t head[] = {0xFF, marker, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)};
  out.insert(out.end(), head, head + 4);
  out.insert(out.end(), payload.begin(), payload.end());
  out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
  return out;
}

inline bool ToolAvailable(const std::string& tool) {
  return !CommandOutput("command -v " + tool + " 2>/dev/null").empty();
}

// A value the tool reads from a file: `exiftool -s3 -<tag> file` or `exiv2 -Pv -g <key>`.
inline std::string Exiftool(const std::string& arguments) {
  std::string out = CommandOutput("exiftool -m -s3 " + arguments + " 2>/dev/null");
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

// The values exiftool reads from a file in one run (tags as "-Name" arguments), by tag
// name; `numeric` asks for plain numbers instead of exiftool's text forms.
inline std::map<std::string, std::string> ExiftoolTags(const std::string& path, const std::vector<std::string>& tags,
                                                       bool numeric = true) {
  std::string command = std::string("exiftool -m -s -s ") + (numeric ? "-n " : "");
  for (const std::string& tag : tags) command += "-" + tag + " ";
  command += "'" + path + "' 2>/dev/null";
  std::map<std::string, std::string> out;
  const std::string text = CommandOutput(command);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    const size_t colon = line.find(": ");
    if (colon != std::string::npos) out[line.substr(0, colon)] = line.substr(colon + 2);
    start = end + 1;
  }
  return out;
}

// A record value as text: strings as they are, numbers in decimal, lists joined by ","
// and data as "<n bytes>"; "" when absent.
inline std::string Show(CFTypeRef value) {
  if (!value) return std::string();
  if (metavalue::IsString(value)) return metavalue::Utf8(value);
  if (metavalue::IsData(value)) return "<" + std::to_string(CFDataGetLength(static_cast<CFDataRef>(value))) + " bytes>";
  if (metavalue::IsArray(value)) {
    std::string out;
    CFArrayRef list = static_cast<CFArrayRef>(value);
    for (CFIndex i = 0; i < CFArrayGetCount(list); ++i) out += (i ? "," : "") + Show(CFArrayGetValueAtIndex(list, i));
    return out;
  }
  double real = 0;
  int64_t whole = 0;
  if (CFNumberIsFloatType(static_cast<CFNumberRef>(value)) && metavalue::GetReal(value, &real)) {
    char text[32];
    std::snprintf(text, sizeof(text), "%g", real);
    return text;
  }
  return metavalue::GetInteger(value, &whole) ? std::to_string(whole) : std::string("?");
}

// The record's value of a key (by name) in a namespace, as Show gives it.
inline std::string Field(__ZRMetaData* meta, ZRMetaDataNameSpace nameSpace, const char* key) {
  Owned<CFStringRef> name(Cf(key));
  return Show(meta->GetValue(nameSpace, name.get()));
}

}  // namespace metatest
