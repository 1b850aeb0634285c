// The merge of the Layers pane: 10 layers of 4000 x 3000 8-bit RGB with transparency (half
// transparent gradients over an opaque bottom layer, two with layer opacity, so every layer
// is blended on every pixel) merged into one through the document's undoable "Merge
// Layers", beside ImageMagick's `convert layers.psd -flatten null:` of the same document
// saved as a PSD, in one run. ImageMagick's time includes reading the file; ours is given
// without and with our own read of that file into a document. Each round runs the three
// once, in turn, and gives the ratios of that round.
//   layers_merge_bench [--rounds N] [folder]   (default: 3 rounds, $TMPDIR or /tmp)
#include "BenchHelp.h"
#include "BenchOwnHome.h"
#include "AppServicesForTests.h"
#include "BenchSupport.h"

#include "KLDoc.h"

#include <ZRImaging/ZRPreviewModel.h>

#include <ZRCore/ZRImage.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRDocument/ZRLayer.h>

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int32_t kWidth = 4000;
constexpr int32_t kHeight = 3000;
constexpr int32_t kLayers = 10;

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
  auto* doc = new KLDoc(apptest::context());
  doc->bindPreviewModel(model);
  int32_t result = doc->loadNativeDoc(native, kKLDocLoadFile, -1, kHBXPreviewerOld, false);
  QList<int> all;
  for (int i = 0; i < doc->layerCount(); ++i) all << i;
  if (result == 0) result = doc->editCommands().MergeLayers(all);
  if (result == 0 && doc->layerCount() != 1) result = 1;
  doc->Release();
  return result;
}

}  // namespace

const char kUsage[] = R"(Usage: layers_merge_bench [--rounds N] [folder]

The Layers pane's undoable merge of 10 layers of 4000 x 3000 (8-bit RGB with transparency,
every layer blended on every pixel) beside ImageMagick's `convert layers.psd -flatten null:`
of the same document saved as a PSD, in one run. Each round runs, in turn, our merge of a
fresh copy of the document, our read of the PSD and merge, and ImageMagick once, and
prints each one's wall and processor time and the round's ratios to ImageMagick; then the
best and median ratio, with the load average. ImageMagick's time includes reading the
file. Bar: the merge at most 2 times ImageMagick's time (best ratio). The PSD goes to
`folder` (default $TMPDIR or /tmp) and is removed at the end.
  --rounds N   rounds (default 3)
)";

int main(int argc, char** argv) {
  if (bench::AnswerHelp(argc, argv, kUsage)) return 0;
  // Whatever the code under test keeps in the user's folders stays in the bench's own.
  const bench::OwnHome home;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int rounds = 3;
  const char* folderArgument = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
    else folderArgument = argv[i];
  }
  QApplication app(argc, argv);
  const char* tmp = std::getenv("TMPDIR");
  const std::string folder = folderArgument ? folderArgument : (tmp ? tmp : "/tmp");
  const std::string psdPath = folder + "/layers-merge-bench.psd";

  __ZRDoc* source = MakeDoc();
  CFURLRef url = CreateURL(psdPath);
  if (ZRImageFormatSaveDoc(url, kZRImageFormatPSD, nullptr, source, nullptr) != 0) {
    std::printf("could not write %s\n", psdPath.c_str());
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

  __ZRPreviewModel* model = ZRPreviewModelCreate();
  int32_t failure = 0;
  int magickStatus = 0;
  __ZRDoc* copy = nullptr;
  std::printf("load average %.1f at the start\n", bench::LoadAverage());
  const bench::InTurn times = bench::TimeInTurn(
      rounds,
      {// Each run merges a fresh copy: the merge replaces the layers it is given.
       {[&] {
          if (copy == nullptr) return;
          if (const int32_t result = MergeAll(copy, model); result != 0) failure = result;
        },
        [&] {
          if (ZRDocCreateShallowCopy(source, &copy) != 0) copy = nullptr;
          if (copy == nullptr) failure = 1;
        },
        [&] {
          if (copy != nullptr) ZRDocRelease(copy);
          copy = nullptr;
        }},
       {[&] {
         __ZRDoc* read = nullptr;
         if (ZRImageFormatCreateDocFromFile(url, nullptr, nullptr, &read) != 0 || read == nullptr) {
           failure = 1;
           return;
         }
         if (MergeAll(read, model) != 0) failure = 1;
         ZRDocRelease(read);
       }},
       {[&] {
         if (const int status = bench::RunProgram({"/usr/bin/convert", psdPath, "-flatten", "null:"}); status != 0)
           magickStatus = status;
       }}});
  ZRPreviewModelRelease(model);
  if (failure != 0) {
    std::printf("merge failed: %d\n", failure);
    return 1;
  }
  std::printf("merge of %d layers, %d x %d (undoable Merge Layers): best %.3f s\n", kLayers, kWidth, kHeight,
              times.best(0));
  std::printf("read of the PSD and merge: best %.3f s\n", times.best(1));
  int status = 0;
  if (magickStatus == 0) {
    std::printf("ImageMagick convert layers.psd -flatten null: best %.3f s\n", times.best(2));
    const bench::Alternated merge = times.versus(0, 2);
    merge.print("merge / ImageMagick");
    times.versus(1, 2).print("read and merge / ImageMagick");
    const bool met = merge.bestRatio() <= 2.0;
    std::printf("merge / ImageMagick at most 2 (best ratio): %s; load average %.1f at the end\n",
                met ? "met" : "NOT met", bench::LoadAverage());
    status = met ? 0 : 2;
  } else {
    std::printf("ImageMagick (/usr/bin/convert) not usable (status %d): no comparison\n", magickStatus);
  }
  std::remove(psdPath.c_str());
  std::remove(policyPath.c_str());
  bench::RunProgram({"/bin/rmdir", policyFolder});
  CFRelease(url);
  ZRDocRelease(source);
  return status;
}
