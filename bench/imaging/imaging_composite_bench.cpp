// The preview view's composite of a 5-layer 6000 x 4000 8-bit RGB document at mip 0 (every
// tile of the canvas, from a fresh view each time so no tile is cached), beside ImageMagick
// flattening the same document saved as a PSD, in the same run. The upper four layers are
// half transparent in gradients and two of them have layer opacity, so every layer is laid
// on every pixel. ImageMagick's time includes reading the file; ours is reported both
// without and with our own read of that file. Each round runs the three once, in turn.
//   imaging_composite_bench [--rounds N] [folder]   (default: 3 rounds, $TMPDIR or /tmp)
#include "BenchHelp.h"
#include "BenchOwnHome.h"
#include "BenchSupport.h"

#include <ZRImaging/ZRPreviewDataSource.h>
#include <ZRImaging/ZRPreviewLayer.h>
#include <ZRImaging/ZRPreviewModel.h>
#include <ZRImaging/ZRPreviewView.h>

#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRDocument/ZRLayer.h>

#include <ZRCore/ZRImage.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int32_t kWidth = 6000;
constexpr int32_t kHeight = 4000;
constexpr int32_t kLayers = 5;

// A layer's pixels: colour gradients, alpha 255 for the bottom one and a gradient above.
__ZRImage* MakeImage(int32_t layer) {
  __ZRImage* image = nullptr;
  if (ZRImageCreateWithParams2(ZRRect{0, 0, kWidth, kHeight}, 8, 4, kZRColorSpaceRGB, 1, kZRImageDataSourceTiled,
                               &image) != 0)
    return nullptr;
  std::vector<uint8_t> row(static_cast<size_t>(kWidth) * 4);
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) {
      uint8_t* p = &row[static_cast<size_t>(x) * 4];
      p[0] = static_cast<uint8_t>((x / 24 + layer * 40) & 0xFF);
      p[1] = static_cast<uint8_t>((y / 16 + layer * 70) & 0xFF);
      p[2] = static_cast<uint8_t>(((x + y) / 40 + layer * 20) & 0xFF);
      p[3] = layer == 0 ? 255 : static_cast<uint8_t>(64 + ((x / 47 + y / 31 + layer * 17) % 128));
    }
    ZRImageWrite(image, ZRRect{0, y, kWidth, 1}, 0, -1, row.data(), 0);
  }
  return image;
}

CFURLRef CreateURL(const std::string& path) {
  return CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(path.c_str()),
                                                 static_cast<CFIndex>(path.size()), false);
}

// A data source that lends a layer's level-0 image.
int32_t NoBlocks(void*, int32_t, int32_t, int32_t, int32_t, void*) { return 1025; }
int32_t LevelZero(void*) { return 0; }
int32_t WholeImage(void* context, int32_t, __ZRImage** image) {
  *image = static_cast<__ZRImage*>(context);
  return 0;
}

// The document's layers (top first) as a preview model; +1.
__ZRPreviewModel* MakeModel(__ZRDoc* doc, std::vector<__ZRPreviewDataSource*>& sources) {
  __ZRPreviewModel* model = ZRPreviewModelCreate();
  ZRPreviewDataSourceCallbacks table{};
  table.version = kZRPreviewDataSourceCallbacksVersion;
  table.getImageBlock = NoBlocks;
  table.getMinMipLevel = LevelZero;
  table.getMaxMipLevel = LevelZero;
  table.getImageAtMipLevel = WholeImage;
  for (int32_t index = ZRDocGetLayerCount(doc) - 1; index >= 0; --index) {  // bottom first, each on top
    __ZRLayer* docLayer = ZRDocGetLayerAtIndex(doc, index);
    __ZRPreviewDataSource* source = ZRPreviewDataSourceCreate();
    ZRPreviewDataSourceInit(source, kWidth, kHeight, kZRPreviewImageModeRGBA8, &table, ZRLayerGetImage(docLayer));
    sources.push_back(source);
    __ZRPreviewLayer* layer = ZRPreviewLayerCreate();
    ZRPreviewLayerInit(layer, ZRLayerGetID(docLayer), kWidth, kHeight, kZRPreviewImageModeRGBA8, source);
    ZRPreviewLayerSetOpacity(layer, ZRLayerGetOpacity(docLayer) / 255.0f, kZRPreviewFacetAll);
    ZRPreviewModelInsertLayer(model, layer, kZRPreviewInsertTop, 0);
    ZRPreviewLayerRelease(layer);
  }
  return model;
}

// One whole composite at mip 0 from a fresh view (no cached tiles); 0 or the failure.
int32_t Composite(__ZRPreviewModel* model) {
  __ZRPreviewView* view = ZRPreviewViewCreate(model);
  ZRPreviewViewSetCanvasSize(view, ZRSize{kWidth, kHeight});
  __ZRImage* composite = nullptr;
  const int32_t result = ZRPreviewViewCreateCompositeImage(view, 0, kZRPreviewFacetSingle, 0, &composite);
  if (composite) ZRImageRelease(composite);
  ZRPreviewViewRelease(view);
  return result;
}

void ReleaseModel(__ZRPreviewModel* model, std::vector<__ZRPreviewDataSource*>& sources) {
  ZRPreviewModelRelease(model);
  for (__ZRPreviewDataSource* source : sources) {
    ZRPreviewDataSourceInvalidate(source);
    ZRPreviewDataSourceRelease(source);
  }
  sources.clear();
}

}  // namespace

const char kUsage[] = R"(Usage: imaging_composite_bench [--rounds N] [folder]

The preview view's composite of a 5-layer 6000 x 4000 8-bit RGB document at mip 0 (a fresh
view each time, so every tile is made) beside ImageMagick's `convert layers.psd -flatten
null:` of the same document saved as a PSD, in one run. Each round runs, in turn, our
composite, our read of the PSD and composite, and ImageMagick once, and prints each one's
wall and processor time and the round's ratios to ImageMagick; then the best and median
ratio, with the load average. ImageMagick's time includes reading the file. Bar: the
composite at most 2 times ImageMagick's time (best ratio). The PSD goes to `folder`
(default $TMPDIR or /tmp) and is removed at the end.
  --rounds N   rounds (default 3)
)";

int main(int argc, char** argv) {
  if (bench::AnswerHelp(argc, argv, kUsage)) return 0;
  // Whatever the code under test keeps in the user's folders stays in the bench's own.
  const bench::OwnHome home;
  int rounds = 3;
  const char* folderArgument = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
    else folderArgument = argv[i];
  }
  const char* tmp = std::getenv("TMPDIR");
  const std::string folder = folderArgument ? folderArgument : (tmp ? tmp : "/tmp");
  const std::string psdPath = folder + "/imaging-bench-layers.psd";

  __ZRDoc* doc = ZRDocCreateWithParams(ZRRect{0, 0, kWidth, kHeight}, kZRColorSpaceRGB, 8, 3, 1, 300, 300);
  for (int32_t l = 0; l < kLayers; ++l) {
    CFStringRef name = CFStringCreateWithFormat(nullptr, nullptr, CFSTR("Layer %d"), l);
    // Put at index 0, the top (the array is top first): the first one made ends at the bottom.
    __ZRLayer* layer = ZRDocAddLayerParams(doc, name, ZRRect{0, 0, kWidth, kHeight}, l == 0, 1, 0, 0);
    CFRelease(name);
    __ZRImage* image = MakeImage(l);
    ZRLayerSetImage(layer, image);
    ZRImageRelease(image);
    if (l == 1 || l == 3) ZRLayerSetOpacity(layer, 178);
  }
  CFURLRef url = CreateURL(psdPath);
  if (ZRImageFormatSaveDoc(url, kZRImageFormatPSD, nullptr, doc, nullptr) != 0) {
    std::printf("could not write %s\n", psdPath.c_str());
    return 1;
  }

  // The system's ImageMagick policy caps the pixel cache below what five 24-megapixel
  // layers need; a policy of our own, found first through MAGICK_CONFIGURE_PATH, gives the
  // peer the room, so it is timed doing the work rather than refusing it.
  const std::string policyFolder = folder + "/imaging-bench-magick";
  const std::string policyPath = policyFolder + "/policy.xml";
  bench::RunProgram({"/bin/mkdir", "-p", policyFolder});
  if (FILE* policy = std::fopen(policyPath.c_str(), "w")) {
    std::fputs("<policymap>\n"
               "  <policy domain=\"resource\" name=\"memory\" value=\"8GiB\"/>\n"
               "  <policy domain=\"resource\" name=\"map\" value=\"8GiB\"/>\n"
               "  <policy domain=\"resource\" name=\"disk\" value=\"16GiB\"/>\n"
               "  <policy domain=\"resource\" name=\"area\" value=\"1GP\"/>\n"
               "</policymap>\n",
               policy);
    std::fclose(policy);
  }
  setenv("MAGICK_CONFIGURE_PATH", policyFolder.c_str(), 1);

  std::vector<__ZRPreviewDataSource*> sources;
  __ZRPreviewModel* model = MakeModel(doc, sources);
  int32_t failure = 0;
  bool readFailed = false;
  int magickStatus = 0;
  std::printf("load average %.1f at the start\n", bench::LoadAverage());
  const bench::InTurn times = bench::TimeInTurn(
      rounds, {{[&] {
                 if (const int32_t result = Composite(model); result != 0) failure = result;
               }},
               {[&] {
                 __ZRDoc* read = nullptr;
                 if (ZRImageFormatCreateDocFromFile(url, nullptr, nullptr, &read) != 0 || !read) {
                   readFailed = true;
                   return;
                 }
                 std::vector<__ZRPreviewDataSource*> readSources;
                 __ZRPreviewModel* readModel = MakeModel(read, readSources);
                 if (Composite(readModel) != 0) readFailed = true;
                 ReleaseModel(readModel, readSources);
                 ZRDocRelease(read);
               }},
               {[&] {
                 // Written nowhere ("null:"), so the peer is timed reading and flattening only.
                 if (const int status = bench::RunProgram({"/usr/bin/convert", psdPath, "-flatten", "null:"});
                     status != 0)
                   magickStatus = status;
               }}});
  ReleaseModel(model, sources);
  if (failure != 0) {
    std::printf("composite failed: %d\n", failure);
    return 1;
  }
  const double ours = times.best(0);
  std::printf("composite of %d layers, %d x %d, mip 0: best %.3f s (%.0f Mpixel-layers/s)\n", kLayers, kWidth,
              kHeight, ours, kLayers * static_cast<double>(kWidth) * kHeight / 1e6 / ours);
  std::printf("read of the PSD and composite: best %.3f s%s\n", times.best(1), readFailed ? " (read failed)" : "");
  int status = 0;
  if (magickStatus == 0) {
    std::printf("ImageMagick convert layers.psd -flatten null: best %.3f s\n", times.best(2));
    const bench::Alternated composite = times.versus(0, 2);
    composite.print("composite / ImageMagick");
    if (!readFailed) times.versus(1, 2).print("read and composite / ImageMagick");
    const bool met = composite.bestRatio() <= 2.0;
    std::printf("composite / ImageMagick at most 2 (best ratio): %s; load average %.1f at the end\n",
                met ? "met" : "NOT met", bench::LoadAverage());
    status = met ? 0 : 2;
  } else {
    std::printf("ImageMagick (/usr/bin/convert) not usable (status %d): no comparison\n", magickStatus);
  }
  std::remove(psdPath.c_str());
  std::remove(policyPath.c_str());
  bench::RunProgram({"/bin/rmdir", policyFolder});
  CFRelease(url);
  ZRDocRelease(doc);
  return status;
}
