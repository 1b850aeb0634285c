// The PSD reader and writer on a 6000 x 4000, 16-bit, 3-layer RGB document: write and read
// with ZIP channels and with RLE channels (the whole-file writer stores 16-bit layers with
// ZIP, so the RLE write is timed on the layer information; the RLE file read is written by
// ImageMagick from the ZIP one), one channel's RLE and ZIP decoding beside zlib's own inflate of the same data,
// and the whole read beside ImageMagick's read of the same files in the same run.
//   psd_bench [folder]   (default: $TMPDIR or /tmp)
#include "BenchHelp.h"
#include "BenchOwnHome.h"
#include "BenchSupport.h"

#include "PSDLayerRec.h"
#include "PSDPixelStorage.h"

#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRDocument/ZRLayer.h>

#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRStream.h>
#include <ZRCore/ZRErrorMessages.h>
#include <ZRCore/ZRUtils.h>

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int32_t kWidth = 6000;
constexpr int32_t kHeight = 4000;
constexpr int32_t kPlanes = 4;  // RGB and transparency
constexpr int32_t kLayers = 3;
constexpr int kRepeats = 3;     // each timing is the best of this many runs

// A photo-like 16-bit sample: smooth gradients with fine noise in the low bits.
uint16_t Sample(int32_t x, int32_t y, int32_t plane, int32_t layer) {
  if (plane == 3) return 65535;
  const uint32_t noise = ZRUtilsFastHash(&x, 4) ^ (static_cast<uint32_t>(y) * 2654435761u);
  const uint32_t base = static_cast<uint32_t>(x * 9 + y * 5 + plane * 7000 + layer * 9000);
  return static_cast<uint16_t>((base * 4 + (noise & 0xFF)) & 0xFFFF);
}

__ZRImage* MakeImage(int32_t layer, ZRImageDataSourceType source) {
  __ZRImage* image = nullptr;
  if (ZRImageCreateWithParams2(ZRRect{0, 0, kWidth, kHeight}, 16, kPlanes, kZRColorSpaceRGB, 1, source, &image) != 0)
    return nullptr;
  std::vector<uint16_t> row(static_cast<size_t>(kWidth) * kPlanes);
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x)
      for (int32_t p = 0; p < kPlanes; ++p) row[static_cast<size_t>(x) * kPlanes + p] = Sample(x, y, p, layer);
    ZRImageWrite(image, ZRRect{0, y, kWidth, 1}, 0, -1, row.data(), 0);
  }
  return image;
}

CFURLRef CreateURL(const std::string& path) {
  return CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(path.c_str()),
                                                 static_cast<CFIndex>(path.size()), false);
}

double MB(double bytes) { return bytes / 1e6; }

// One plane of one layer, stored as a channel of the given compression in a memory stream;
// the decode of it into a memory image is timed against zlib's inflate of the same bytes.
void ChannelDecoding(__ZRImage* source) {
  const size_t rowBytes = static_cast<size_t>(kWidth) * 2;
  const double planeBytes = static_cast<double>(rowBytes) * kHeight;
  std::vector<uint8_t> plane(rowBytes * kHeight);
  ZRImageRead2(source, ZRRect{0, 0, kWidth, kHeight}, 0, 0, plane.data(), 0, kZRImageIOSwapBytes);

  // The decoded plane goes into a one-plane memory image: what is timed is the decoding.
  __ZRImage* target = nullptr;
  ZRImageCreateWithParams2(ZRRect{0, 0, kWidth, kHeight}, 16, 1, kZRColorSpaceGray, 0, kZRImageDataSourceMemory,
                           &target);

  // RLE: the rows packed, their sizes in a table.
  std::vector<uint8_t> packed(plane.size() * 2);
  std::vector<uint32_t> counts(kHeight);
  size_t packedBytes = 0;
  for (int32_t y = 0; y < kHeight; ++y) {
    counts[static_cast<size_t>(y)] = static_cast<uint32_t>(
        ZRUtilsRLECompress(plane.data() + rowBytes * y, packed.data() + packedBytes, rowBytes));
    packedBytes += counts[static_cast<size_t>(y)];
  }
  CFDataRef rleData = CFDataCreate(nullptr, packed.data(), static_cast<CFIndex>(packedBytes));
  PSDPixelStorage storage(false);
  const double rle = bench::BestSeconds(kRepeats, [&] {
    __ZRStream* stream = ZRStreamCreateForData(rleData);
    ZRStreamOpen(stream);
    if (storage.ReadChannelPixels(stream, target, psd::kCompressionRLE, 0, packedBytes, counts.data()) != 0)
      std::printf("RLE decode failed\n");
    ZRStreamRelease(stream);
  });
  std::printf("RLE channel decode (16-bit, %.1f%% of raw): %.0f MB/s of decoded samples on one core\n",
              100.0 * packedBytes / planeBytes, MB(planeBytes) / rle);

  // ZIP: one zlib stream at level 1.
  uLongf zipBytes = compressBound(static_cast<uLong>(plane.size()));
  std::vector<uint8_t> zipped(zipBytes);
  compress2(zipped.data(), &zipBytes, plane.data(), static_cast<uLong>(plane.size()), 1);
  CFDataRef zipData = CFDataCreate(nullptr, zipped.data(), static_cast<CFIndex>(zipBytes));
  const double zip = bench::BestSeconds(kRepeats, [&] {
    __ZRStream* stream = ZRStreamCreateForData(zipData);
    ZRStreamOpen(stream);
    if (storage.ReadChannelPixels(stream, target, psd::kCompressionZip, 0, zipBytes, nullptr) != 0)
      std::printf("ZIP decode failed\n");
    ZRStreamRelease(stream);
  });
  std::vector<uint8_t> out(plane.size());
  const double inflateOnly = bench::BestSeconds(kRepeats, [&] {
    uLongf size = static_cast<uLongf>(out.size());
    uncompress(out.data(), &size, zipped.data(), zipBytes);
  });
  std::printf("ZIP channel decode: %.0f MB/s; zlib's inflate of the same data: %.0f MB/s; ratio %.2f\n",
              MB(planeBytes) / zip, MB(planeBytes) / inflateOnly, zip / inflateOnly);
  CFRelease(rleData);
  CFRelease(zipData);
  ZRImageRelease(target);
}

// The layer information of a PSD (record count, layer records, every layer's channel data)
// written to a file by the writer's own layer records with the given channel compression:
// the part of a layered file that holds its pixels. The whole-file writer picks ZIP for
// 16-bit layers; this is how its RLE write is timed on the same layers.
double LayerDataWrite(__ZRDoc* doc, psd::PSDCompressionType compression, const std::string& path, double& bytes) {
  CFURLRef url = CreateURL(path);
  const double seconds = bench::BestSeconds(kRepeats, [&] {
    std::vector<PSDLayerRec*> records;
    int32_t result = 0;
    for (int32_t i = ZRDocGetLayerCount(doc) - 1; i >= 0 && result == 0; --i) {
      auto* record = new PSDLayerRec(psd::kVersionPSD);
      record->mColorMode = psd::kModeRGB;
      record->mDepth = 16;
      result = record->SetFromLayer(ZRDocGetLayerAtIndex(doc, i), compression, kZRColorSpaceRGB, 16);
      records.push_back(record);
    }
    __ZRStream* stream = ZRStreamCreateForFile(url, CFSTR("wb"));
    if (result == 0) result = ZRStreamOpen(stream);
    ZRStreamSetByteOrder(stream, kZRStreamByteOrderBigEndian);
    if (result == 0) result = ZRStreamWriteInt16(stream, static_cast<int16_t>(-static_cast<int16_t>(records.size())));
    for (PSDLayerRec* record : records)
      if (result == 0) result = record->Write(stream);
    int32_t counter = 0;
    for (PSDLayerRec* record : records)
      if (result == 0) result = record->WritePixels(stream, nullptr, counter);
    for (PSDLayerRec* record : records)
      if (result == 0) result = record->UpdateChannelDataLengths(stream);
    int64_t end = 0;
    if (result == 0) result = ZRStreamGetLength2(stream, end);
    bytes = static_cast<double>(end);
    ZRStreamRelease(stream);
    for (PSDLayerRec* record : records) record->Release();
    if (result != 0) {
      char message[160];
      ZRErrorsFormat(result, message, sizeof message);
      std::printf("layer data write failed: %s\n", message);
    }
  });
  CFRelease(url);
  return seconds;
}

}  // namespace

const char kUsage[] = R"(Usage: psd_bench [folder]

The PSD reader and writer on a 6000 x 4000, 16-bit, 3-layer RGB document: writing and
reading with ZIP and with RLE channels, one channel's RLE and ZIP decoding beside zlib's
inflate of the same data, and the whole read beside ImageMagick reading the same files in
the same run (convert FILE null:, which decodes every layer and writes nothing): three
alternated rounds, each ours once and then ImageMagick once, with each round's ratio and
the best and median. The other timings are the best of three. The files go to `folder`
(default $TMPDIR or /tmp).
)";

int main(int argc, char** argv) {
  if (bench::AnswerHelp(argc, argv, kUsage)) return 0;
  // Whatever the code under test keeps in the user's folders stays in the bench's own.
  const bench::OwnHome home;
  const char* tmp = std::getenv("TMPDIR");
  const std::string folder = argc > 1 ? argv[1] : (tmp ? tmp : "/tmp");
  const std::string zipPath = folder + "/psd-bench-zip.psd";
  const std::string rlePath = folder + "/psd-bench-rle.psd";
  const double layerBytes = static_cast<double>(kWidth) * kHeight * kPlanes * 2 * kLayers;

  __ZRDoc* doc = ZRDocCreateWithParams(ZRRect{0, 0, kWidth, kHeight}, kZRColorSpaceRGB, 16, 3, 1, 300, 300);
  ZRDocSetOriginalDepth(doc, 16);
  for (int32_t l = 0; l < kLayers; ++l) {
    CFStringRef name = CFStringCreateWithFormat(nullptr, nullptr, CFSTR("Layer %d"), l);
    __ZRLayer* layer = ZRDocAddLayerParams(doc, name, ZRRect{0, 0, kWidth, kHeight}, l == 0, 1, 0, -1);
    CFRelease(name);
    __ZRImage* image = MakeImage(l, kZRImageDataSourceTiled);
    ZRLayerSetImage(layer, image);
    ZRImageRelease(image);
  }
  ChannelDecoding(ZRLayerGetImage(ZRDocGetLayerAtIndex(doc, 0)));

  CFURLRef zipURL = CreateURL(zipPath);
  const double write = bench::BestSeconds(kRepeats, [&] {
    if (ZRImageFormatSaveDoc(zipURL, kZRImageFormatPSD, nullptr, doc, nullptr) != 0) std::printf("write failed\n");
  });
  std::printf("write, ZIP channels: %.2f s, %.0f MB/s of layer samples (whole file, with its uncompressed "
              "composite)\n", write, MB(layerBytes) / write);
  const std::string layerPath = folder + "/psd-bench-layers.bin";
  for (const auto& [compression, name] : {std::pair{psd::kCompressionRLE, "RLE"}, std::pair{psd::kCompressionZip, "ZIP"}}) {
    double bytes = 0;
    const double seconds = LayerDataWrite(doc, compression, layerPath, bytes);
    std::printf("write of the layer information, %s channels: %.2f s, %.0f MB/s of layer samples (%.0f%% of raw)\n",
                name, seconds, MB(layerBytes) / seconds, 100.0 * bytes / layerBytes);
  }
  std::remove(layerPath.c_str());
  ZRDocRelease(doc);

  const bool haveMagick = bench::RunProgram({"/usr/bin/convert", zipPath, "-compress", "RLE", rlePath}) == 0;
  if (!haveMagick) std::printf("ImageMagick (/usr/bin/convert) not usable: no RLE file, no comparison\n");

  for (const std::string& path : {zipPath, rlePath}) {
    if (path == rlePath && !haveMagick) continue;
    CFURLRef url = CreateURL(path);
    int32_t layers = 0;
    const auto ours = [&] {
      __ZRDoc* readDoc = nullptr;
      if (ZRImageFormatCreateDocFromFile(url, nullptr, nullptr, &readDoc) != 0) std::printf("read failed\n");
      layers = readDoc ? ZRDocGetLayerCount(readDoc) : 0;
      if (readDoc) ZRDocRelease(readDoc);
    };
    if (!haveMagick) {
      const double read = bench::BestSeconds(kRepeats, ours);
      std::printf("read %s: %d layers, %.2f s, %.0f MB/s of layer samples\n", path.c_str(), layers, read,
                  MB(layerBytes) / read);
    } else {
      // Each round reads once with ours and then once with ImageMagick, so a change of load
      // meets both sides of the round.
      const bench::Alternated rounds =
          bench::Alternate(kRepeats, ours, [&] { bench::RunProgram({"/usr/bin/convert", path, "null:"}); });
      std::printf("read %s: %d layers, %.2f s, %.0f MB/s of layer samples; load average %.1f\n", path.c_str(),
                  layers, rounds.bestOurs(), MB(layerBytes) / rounds.bestOurs(), bench::LoadAverage());
      rounds.print("  read / ImageMagick convert");
    }
    CFRelease(url);
  }
  CFRelease(zipURL);
  std::remove(zipPath.c_str());
  std::remove(rlePath.c_str());
  return 0;
}
