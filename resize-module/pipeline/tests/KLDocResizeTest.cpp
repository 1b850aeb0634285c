// One resize on a real application document of two layers (opaque red over blue).
#include "PipelineTestSupport.h"
#include "AppServicesForTests.h"

#include <ResizePipeline/VTAction.h>

#include "KLDoc.h"

#include <ZRCore/ZRImage.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRLayer.h>

#include <gtest/gtest.h>

namespace {

using pipetest::Pixel;

// +1: an RGB document of 8-bit layers filled with their colours, top first.
__ZRDoc* LayeredDoc(int32_t width, int32_t height, const std::vector<std::pair<const char*, Pixel>>& layers) {
  // The canvas and each layer share these bounds, so the upper layer hides the one below it
  // completely. Colours therefore have to be read layer by layer, not from a flattened image.
  const ZRRect bounds{0, 0, width, height};
  __ZRDoc* doc = ZRDocCreateWithParams(bounds, kZRColorSpaceRGB, 8, 3, 1, 72.0, 72.0);
  ZRDocSetOriginalDepth(doc, 8);
  for (const auto& [name, colour] : layers) {
    CFStringRef text = CFStringCreateWithCString(nullptr, name, kCFStringEncodingUTF8);
    __ZRLayer* layer = ZRDocAddLayerParams(doc, text, bounds, false, 1, 0, -1);
    CFRelease(text);
    __ZRImage* image = nullptr;
    EXPECT_EQ(0, ZRImageCreateWithParams2(bounds, 8, 4, kZRColorSpaceRGB, 1, kZRImageDataSourceTiled, &image));
    // The fill takes samples as fractions of full scale, so the byte 255 becomes 1.0 and 0 stays
    // 0.0.
    const float values[4] = {colour[0] / 255.0f, colour[1] / 255.0f, colour[2] / 255.0f, colour[3] / 255.0f};
    EXPECT_EQ(0, ZRImageFillColor(image, values, 0, 3));
    ZRLayerSetImage(layer, image);
    ZRImageRelease(image);
  }
  // The caller owns the returned document and has to release it.
  return doc;
}

TEST(KLDocResize, TwoHundredPercentDoublesBothLayersAndKeepsTheirOrder) {
  pipetest::App();
  __ZRDoc* native = LayeredDoc(40, 30, {{"Red", Pixel{255, 0, 0, 255}}, {"Blue", Pixel{0, 0, 255, 255}}});
  auto* doc = new KLDoc(apptest::context());
  ASSERT_EQ(0, doc->loadNativeDoc(native, kKLDocLoadFile, -1, kHBXPreviewerNone, false));
  ZRDocRelease(native);
  // Index 0 is the red top layer. Only this one is made the target, yet the checks below expect
  // both layers to be resized.
  doc->setTargetLayer(doc->layerIDAtIndex(0));

  auto* action = new VTAction();
  ASSERT_EQ(0, action->Start(nullptr, doc, false, nullptr));
  // Only the width is set: 200 percent of 40 is 80. The expected height of 60, twice 30, comes
  // from the model keeping the proportions.
  ASSERT_EQ(0, action->GetModel()->WidthD(200, DU_PERCENT));
  ASSERT_EQ(0, action->Apply(nullptr));
  // The action is gone before the checks start, so what they read is what Apply left in the
  // document.
  action->Release();

  EXPECT_TRUE(ZRRectEqual(ZRRect{0, 0, 80, 60}, doc->canvasRect()));
  ASSERT_EQ(2, doc->layerCount());
  struct Expected {
    const char* name;
    Pixel colour;
  };
  const Expected expected[] = {{"Red", Pixel{255, 0, 0, 255}}, {"Blue", Pixel{0, 0, 255, 255}}};
  for (int32_t index = 0; index < 2; ++index) {
    // The ID is looked up by position after the resize, so a swapped pair would show up as a wrong
    // name and colour.
    const int32_t id = doc->layerIDAtIndex(index);
    EXPECT_EQ(QString::fromLatin1(expected[index].name), doc->layerName(id));
    EXPECT_TRUE(doc->layerVisible(id, 1));
    __ZRImage* image = nullptr;
    ASSERT_EQ(0, doc->layerPixels(id, 0, kHBXPixelOptionRead, image));
    EXPECT_EQ(80, ZRImageGetWidth(image));
    EXPECT_EQ(60, ZRImageGetHeight(image));
    // The first and last pixels of the 80 by 60 result catch an uncovered edge, and the third
    // point samples the interior.
    for (const ZRPoint p : {ZRPoint{0, 0}, ZRPoint{79, 59}, ZRPoint{41, 17}}) {
      const Pixel got = pipetest::PixelAt(image, p.x, p.y);
      for (size_t c = 0; c < 4; ++c) EXPECT_NEAR(expected[index].colour[c], got[c], 3) << expected[index].name << " " << c;
    }
  }
  doc->Release();
}

}  // namespace
