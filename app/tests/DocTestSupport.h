// Shared by the documents tests: photo files written with the document library's own
// writers (and a synthetic camera DNG), documents of coloured layers, and a document window
// that makes each handed-over photo a KLDoc and keeps it.
#pragma once

#include "AppTestSupport.h"
#include "KLDoc.h"
#include "KLDocEditOptions.h"
#include "KLDocMgr.h"
#include "KLDocWindow.h"
#include "KLLayer.h"
#include "LayerTestSupport.h"

#include <ZRCore/ZRImage.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRDocument/ZRLayer.h>

#include <QString>
#include <QTemporaryDir>

#include <vector>

namespace doctest {

struct ColorLayer {
  const char* name;
  float rgba[4];
  int32_t opacity = 255;
  ZRRect bounds{0, 0, 0, 0};  // empty: the whole canvas
};

// +1: an RGB document of the size and depth with the layers, top first.
inline __ZRDoc* makeLayeredDoc(int32_t width, int32_t height, int32_t depth, const std::vector<ColorLayer>& layers,
                               ZRColorSpaceType space = kZRColorSpaceRGB) {
  const int32_t colors = space == kZRColorSpaceCMYK ? 4 : 3;
  __ZRDoc* doc = ZRDocCreateWithParams(ZRRect{0, 0, width, height}, space, depth, colors, 1, 72.0, 72.0);
  ZRDocSetOriginalDepth(doc, depth);
  for (const ColorLayer& wanted : layers) {
    const ZRRect bounds = wanted.bounds.width > 0 ? wanted.bounds : ZRRect{0, 0, width, height};
    CFStringRef name = CFStringCreateWithCString(nullptr, wanted.name, kCFStringEncodingUTF8);
    __ZRLayer* layer = ZRDocAddLayerParams(doc, name, bounds, false, 1, 0, -1);
    CFRelease(name);
    __ZRImage* image = nullptr;
    EXPECT_EQ(0, ZRImageCreateWithParams2(bounds, depth, colors + 1, space, 1, kZRImageDataSourceTiled, &image));
    const float values[5] = {wanted.rgba[0], wanted.rgba[1], wanted.rgba[2], space == kZRColorSpaceCMYK ? 0.0f : wanted.rgba[3],
                             wanted.rgba[3]};
    EXPECT_EQ(0, ZRImageFillColor(image, values, 0, colors));
    ZRLayerSetImage(layer, image);
    ZRImageRelease(image);
    ZRLayerSetOpacity(layer, wanted.opacity);
  }
  return doc;
}

// Writes the document as the format; a one-layer document also gets that layer as its
// composite, as a flat file has.
inline bool writeDoc(__ZRDoc* doc, const QString& path, ZRImageFormatType format) {
  if (ZRDocGetCompositeImage(doc) == nullptr && ZRDocGetLayerCount(doc) == 1)
    ZRDocSetCompositeImage(doc, ZRLayerGetImage(ZRDocGetLayerAtIndex(doc, 0)));
  const QByteArray utf8 = path.toUtf8();
  CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(utf8.constData()),
                                                         utf8.size(), false);
  const int32_t result = ZRImageFormatSaveDoc(url, format, nullptr, doc, nullptr);
  CFRelease(url);
  EXPECT_EQ(0, result) << path.toStdString();
  return result == 0;
}

// The window side for the document manager: each document it opens is kept here, in
// order; saving and closing are recorded.
class RecordingWindow : public KLDocWindow {
 public:
  ~RecordingWindow() override {
    for (KLDoc* doc : docs) doc->Release();
  }
  void showOpenedDoc(KLDoc* doc, bool) override {
    doc->AddRef();
    docs.push_back(doc);
  }
  int32_t DoSave(KLDoc*, KLSaveInfo&) override { return 0; }
  void DoClose() override {}
  bool verifyWithUser() override { return true; }
  int tabIndexOfDoc(KLDoc*) override { return -1; }
  void RemoveTab(int) override {}
  void setupPreviewer(KLDoc*, HBXPreviewer) override {}
  void reloadNavigatorInfo(KLDoc*) override {}
  void showDocOpenedErrorDialog(const QString&, int) override {}

  std::vector<KLDoc*> docs;  // retained
};

// Takes every open document out of the manager `docs`: the manager is the process's, and a
// test's documents must not become the next one's.
inline void forgetOpenDocs(KLDocMgr& docs) {
  docs.setCurrent(nullptr, false);
  while (docs.count() > 0) docs.removeDoc(docs.docAtIndex(0), false);
}

}  // namespace doctest
