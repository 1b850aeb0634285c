// The merge of the Layers pane: 10 layers of 4000 x 3000 8-bit RGB with transparency (half
// transparent gradients over an opaque bottom layer, two with layer opacity, so every layer
// is blended on every pixel) merged into one through the document's undoable "Merge
// Layers", beside ImageMagick's `convert layers.psd -flatten null:` of the same document
// saved as a PSD, in one run. ImageMagick's time includes reading the file; ours is given
// without and with our own read of that file into a document. Each time is the best of
// three.
//   layers_merge_bench [folder]   (default: $TMPDIR or /tmp)
#include "BenchHelp.h"
#include "BenchSupport.h"

#include "KLDoc.h"

#include <ZRImaging/ZRPreviewModel.h>

#include <ZRCore/ZRImage.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRDocument/ZRLayer.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int32_t kWidth = 4000;
constexpr int32_t kHeight = 3000;
constexpr int32_t kLayers = 10;
constexpr int kRepeats = 3;

__ZRImage* MakeImage(int32_t layer) {
  __ZRImage* image = nullptr;
  if (ZRImageCreateWithParams2(ZRRect{0, 0, kWidth, kHeight}, 8, 4, kZRColorSpaceRGB, 1, kZRImageDataSourceTiled,
                               &image) != 0)
    return nullptr;
  std::vector<uint8_t> row(static_cast<size_t>(kWidth) * 4);
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) {
      uint8_t* p = &row[static_cast<size_t>(x) * 4];
      p[0] = static_cast<uint8_t>((x / 16 + layer * 25) & 0xFF);
      p[1] = static_cast<uint8_t>((y / 12 + layer * 45) & 0xFF);
      p[2] = static_cast<uint8_t>(((x + y) / 28 + layer * 15) & 0xFF);
      p[3] = layer == 0 ? 255 : static_cast<uint8_t>(48 + ((x / 37 + y / 23 + layer * 13) % 160));
    }
    ZRImageWrite(image, ZRRect{0, y, kWidth, 1}, 0, -1, row.data(), 0);
  }
  return image;
}

// +1: the document, top first: the first layer made ends at the bottom.
__ZRDoc* MakeDoc() {
  __ZRDoc* doc = ZRDocCreateWithParams(ZRRect{0, 0, kWidth, kHeight}, kZRColorSpaceRGB, 8, 3, 1, 300, 300);
  for (int32_t l = 0; l < kLayers; ++l) {
    CFStringRef name = CFStringCreateWithFormat(nullptr, nullptr, CFSTR("Layer %d"), l);
    __ZRLayer* layer = ZRDocAddLayerParams(doc, name, ZRRect{0, 0, kWidth, kHeight}, l == 0, 1, 0, 0);
    CFRelease(name);
    __ZRImage* image = MakeImage(l);
    ZRLayerSetImage(layer, image);
    ZRImageRelease(image);
    if (l == 3 || l == 7) ZRLayerSetOpacity(layer, 178);
  }
  return doc;
}

CFURLRef CreateURL(const std::string& path) {
  return CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(path.c_str()),
                                                 static_cast<CFIndex>(path.size()), false);
}

// Loads the native document into a layered document with an undo stack (as the Layers
// module's documents are) and merges every layer through the undoable merge: 0 or the
// failure.
int32_t MergeAll(__ZRDoc* native, __ZRPreviewModel* model) {
  auto* doc = new KLDoc();
  doc->bindPreviewModel(model);
  int32_t result = doc->loadNativeDoc(native, kKLDocLoadFile, -1, kHBXPreviewerOld, false);
  QList<int> all;
  for (int i = 0; i < doc->layerCount(); ++i) all << i;
  if (result == 0) result = doc->MergeLayers(all);
  if (result == 0 && doc->layerCount() != 1) result = 1;
  doc->Release();
  return result;
}

}  // namespace

const char kUsage[] = R"(Usage: layers_merge_bench [folder]

The Layers pane's undoable merge of 10 layers of 4000 x 3000 (8-bit RGB with transparency,
every layer blended on every pixel) beside ImageMagick's `convert layers.psd -flatten null:`
of the same document saved as a PSD, in one run; each time is the best of three. The PSD
goes to `folder` (default $TMPDIR or /tmp) and is removed at the end.
)";

int main(int argc, char** argv) {
  if (bench::AnswerHelp(argc, argv, kUsage)) return 0;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const char* tmp = std::getenv("TMPDIR");
  const std::string folder = argc > 1 ? argv[1] : (tmp ? tmp : "/tmp");
  const std::string psdPath = folder + "/layers-merge-bench.psd";

  __ZRDoc* source = MakeDoc();
  CFURLRef url = CreateURL(psdPath);
  if (ZRImageFormatSaveDoc(url, kZRImageFormatPSD, nullptr, source, nullptr) != 0) {
    std::printf("could not write %s\n", psdPath.c_str());
    return 1;
  }
  __ZRPreviewModel* model = ZRPreviewModelCreate();
  int32_t failure = 0;
  // Each run merges a fresh copy: the merge replaces the layers it is given.
  const double ours = [&] {
    double best = 1e30;
    for (int i = 0; i < kRepeats; ++i) {
      __ZRDoc* copy = nullptr;
      if (ZRDocCreateShallowCopy(source, &copy) != 0 || copy == nullptr) {
        failure = 1;
        break;
      }
      best = std::min(best, bench::BestSeconds(1, [&] {
        if (const int32_t result = MergeAll(copy, model); result != 0) failure = result;
      }));
      ZRDocRelease(copy);
    }
    return best;
  }();
  const double oursWithRead = bench::BestSeconds(kRepeats, [&] {
    __ZRDoc* read = nullptr;
    if (ZRImageFormatCreateDocFromFile(url, nullptr, nullptr, &read) != 0 || read == nullptr) {
      failure = 1;
      return;
    }
    if (MergeAll(read, model) != 0) failure = 1;
    ZRDocRelease(read);
  });
  ZRPreviewModelRelease(model);
  if (failure != 0) {
    std::printf("merge failed: %d\n", failure);
    return 1;
  }

  // The system's ImageMagick policy caps the pixel cache below what ten 12-megapixel layers
  // need; a policy of our own, found first through MAGICK_CONFIGURE_PATH, gives the peer
  // the room, so it is timed doing the work rather than refusing it.
  const std::string policyFolder = folder + "/layers-merge-bench-magick";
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
  int magickStatus = 0;
  const double magick = bench::BestSeconds(kRepeats, [&] {
    magickStatus = bench::RunProgram({"/usr/bin/convert", psdPath, "-flatten", "null:"});
  });
  std::printf("merge of %d layers, %d x %d (undoable Merge Layers): %.3f s\n", kLayers, kWidth, kHeight, ours);
  std::printf("read of the PSD and merge: %.3f s\n", oursWithRead);
  if (magickStatus == 0) {
    std::printf("ImageMagick convert layers.psd -flatten null: %.3f s\n", magick);
    std::printf("merge / ImageMagick: %.2f (bar: at most 2.00); with our read: %.2f\n", ours / magick,
                oursWithRead / magick);
  } else {
    std::printf("ImageMagick (/usr/bin/convert) not usable (status %d): no comparison\n", magickStatus);
  }
  std::remove(psdPath.c_str());
  std::remove(policyPath.c_str());
  bench::RunProgram({"/bin/rmdir", policyFolder});
  CFRelease(url);
  ZRDocRelease(source);
  return 0;
}
