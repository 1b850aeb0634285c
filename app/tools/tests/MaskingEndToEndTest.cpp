// The masking tools end to end on a two-layer document of the Layers module: the masking
// brush paints the lower layer's mask, a quick mask box picks the red disc of the upper
// layer from its textured blue surround, the refine brush settles part of the disc's edge,
// each one undo step; the document saved as PSD is read by psd-tools, which must find the
// same layers, names, masks and pixels.
#include "KLMaskBrushToolCtrlr.h"
#include "AppServicesForTests.h"
#include "KLQuickMaskToolCtrlr.h"
#include "KLRefineBrushToolCtrlr.h"
#include "MaskBugTestSupport.h"

#include <HBX/HBXUndoStack.h>

#include <ZREffects/ZREffectsKernels.h>
#include <ZRImaging/ZRMessageParams.h>
#include <ZRImaging/ZRPreviewMask.h>

#include <ZRCore/ZRImage.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int32_t kWidth = 320, kHeight = 240;
constexpr int kDiscX = 160, kDiscY = 120, kDiscRadius = 70;

bool inDisc(int x, int y) { return (x - kDiscX) * (x - kDiscX) + (y - kDiscY) * (y - kDiscY) < kDiscRadius * kDiscRadius; }

// Share of the pixels that are set (above 0.5) in the mask or in the disc that are set in both.
double iouWithDisc(const std::vector<float>& mask) {
  int both = 0, either = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const bool a = mask[size_t(y) * kWidth + x] > 0.5f, b = inDisc(x, y);
      both += a && b;
      either += a || b;
    }
  }
  return either > 0 ? double(both) / either : 0.0;
}

std::vector<uint8_t> bytesOf(const std::vector<float>& values) {
  std::vector<uint8_t> out(values.size());
  for (size_t i = 0; i < values.size(); ++i)
    out[i] = uint8_t(std::lround(std::clamp(values[i], 0.0f, 1.0f) * 255.0f));
  return out;
}

bool writeFile(const QString& path, const std::vector<uint8_t>& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) &&
         file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) == qint64(bytes.size());
}

class MaskingEndToEnd : public maskbugtest::Fixture {
 protected:
  // "Subject" (a red disc over textured blue) over "Backdrop" (grey).
  KLDoc* makeScene() {
    __ZRDoc* native =
        doctest::makeLayeredDoc(kWidth, kHeight, 8, {{"Subject", {0, 0, 1, 1}, 255}, {"Backdrop", {0.5f, 0.5f, 0.5f, 1}, 255}});
    __ZRImage* subject = ZRLayerGetImage(ZRDocGetLayerAtIndex(native, 0));
    std::vector<float> rgba(size_t(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        float* p = &rgba[(size_t(y) * kWidth + x) * 4];
        const float texture = float((x / 3 + y / 5) % 4) * 20.0f / 255.0f;
        const bool disc = inDisc(x, y);
        p[0] = disc ? 220.0f / 255.0f : 40.0f / 255.0f;
        p[1] = disc ? 20.0f / 255.0f : 80.0f / 255.0f;
        p[2] = disc ? 30.0f / 255.0f : 150.0f / 255.0f + texture;
        p[3] = 1.0f;
      }
    }
    const ZRRect all{0, 0, kWidth, kHeight};
    EXPECT_EQ(0, zreffects::writePixelsRGBA(subject, ZRImageGetNumPlanes(subject),
                                            zreffects::FloatView{rgba.data(), all, 4, int64_t{kWidth} * 4}));
    auto* doc = new KLDoc(apptest::context());
    doc->bindPreviewModel(mModel);
    EXPECT_EQ(0, doc->loadNativeDoc(native, kKLDocLoadFile, -1, kHBXPreviewerOld, false));
    ZRDocRelease(native);
    mDocs.push_back(doc);
    return doc;
  }

  // The layer's pixels as 8-bit RGB, row by row (the document lends the image).
  static std::vector<uint8_t> rgbOf(KLDoc* doc, int32_t layer) {
    __ZRImage* image = nullptr;
    EXPECT_EQ(0, doc->layerPixels(layer, 0, kHBXPixelOptionRead, image));
    if (image == nullptr) return {};
    const ZRRect b = ZRImageGetBounds(image);
    std::vector<float> rgba(size_t(b.width) * b.height * 4);
    EXPECT_EQ(0, zreffects::readPixelsRGBA(image, ZRImageGetNumPlanes(image),
                                           zreffects::FloatView{rgba.data(), b, 4, int64_t{b.width} * 4}));
    std::vector<float> rgb;
    for (size_t i = 0; i < rgba.size(); i += 4) rgb.insert(rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
    return bytesOf(rgb);
  }

  // The brush mask as a file holds it: a trimask in plain values.
  static std::vector<float> writtenMaskOf(KLDoc* doc, int32_t layer) {
    const int32_t id = doc->maskWithType(layer, 0);
    __ZRImage* mask = nullptr;
    if (id < 0 || doc->maskPixels(layer, id, 0, kHBXPixelOptionCopy, mask) != 0 || mask == nullptr) return {};
    if (doc->isTrimask(layer, id)) {
      EXPECT_EQ(0, ZRPreviewMaskConvertTrimaskMaskImageToNormal(mask));
    }
    const ZRRect b = ZRImageGetBounds(mask);
    std::vector<float> values(size_t(b.width) * b.height);
    EXPECT_EQ(0, zreffects::readPixels(mask, zreffects::FloatView{values.data(), b, 1, b.width}));
    ZRImageRelease(mask);
    return values;
  }
};

TEST_F(MaskingEndToEnd, PaintedQuickAndRefinedMasksSurviveAPSDReadByPsdTools) {
  KLDoc* doc = makeScene();
  HBXUndoStack* stack = doc->undoStack();
  KLLayer* subject = doc->GetLayerAtIndex(0);
  KLLayer* backdrop = doc->GetLayerAtIndex(1);
  ASSERT_NE(nullptr, subject);
  ASSERT_NE(nullptr, backdrop);
  const int32_t subjectID = subject->GetLayerID(), backdropID = backdrop->GetLayerID();

  // 1. The masking brush hides a band across the backdrop: its mask is made for the stroke.
  doc->SetTargetLayer(1);
  auto* brush = dynamic_cast<KLMaskBrushToolCtrlr*>(doc->toolManager()->GetTool(kHBXPreviewerToolMaskBrush));
  ASSERT_NE(nullptr, brush);
  brush->SetBrushSize(30);
  brush->SetMode(kZRBrushModePaintOut);
  int steps = stack->count();
  ASSERT_EQ(0, brush->HandleMouseDown(ZRMouse(ZRPoint{40, 200}, 1.0f, false)));
  brush->HandleMouseDrag(ZRMouse(ZRPoint{160, 200}, 1.0f, false));
  brush->HandleMouseDrag(ZRMouse(ZRPoint{280, 200}, 1.0f, false));
  brush->HandleMouseUp(ZRMouse(ZRPoint{280, 200}, 1.0f, false));
  EXPECT_EQ(steps + 1, stack->count());
  const std::vector<float> painted = writtenMaskOf(doc, backdropID);
  ASSERT_EQ(size_t(kWidth) * kHeight, painted.size());
  EXPECT_LT(painted[size_t(200) * kWidth + 160], 0.1f) << "the band is hidden";
  EXPECT_GT(painted[size_t(40) * kWidth + 160], 0.9f) << "the rest shows";

  // 2. A quick mask box around the disc picks the disc.
  doc->SetTargetLayer(0);
  auto* quick = dynamic_cast<KLQuickMaskToolCtrlr*>(doc->toolManager()->GetTool(kHBXPreviewerToolQuickMask));
  ASSERT_NE(nullptr, quick);
  quick->SetShowProgress(false);
  steps = stack->count();
  ASSERT_EQ(0, quick->ApplyBox({kDiscX - kDiscRadius - 10, kDiscY - kDiscRadius - 10, 2 * kDiscRadius + 20,
                                2 * kDiscRadius + 20}));
  EXPECT_EQ(steps + 1, stack->count());
  const std::vector<float> picked = maskbugtest::brushMaskValues(doc, subjectID);
  ASSERT_EQ(size_t(kWidth) * kHeight, picked.size());
  EXPECT_GE(iouWithDisc(picked), 0.95);

  // 3. The refine brush settles the top of the disc's edge from the photo's own pixels; the
  // mask away from the stroke stays as the quick mask left it.
  auto* refine = dynamic_cast<KLRefineBrushToolCtrlr*>(doc->toolManager()->GetTool(kHBXPreviewerToolRefineBrush));
  ASSERT_NE(nullptr, refine);
  refine->SetBrushSize(50);
  refine->SetBrushMode(kZRBrushModeErase);
  steps = stack->count();
  ASSERT_EQ(0, refine->StartBrushOverlayStroke({110, 70}, 0));
  ASSERT_EQ(0, refine->RenderBrushOverlayStroke({210, 70}, false));
  refine->EndBrushOverlayStroke();
  ASSERT_NE(nullptr, refine->HandleUndoRedo());
  EXPECT_EQ(steps + 1, stack->count());
  const std::vector<float> refined = maskbugtest::brushMaskValues(doc, subjectID);
  ASSERT_EQ(picked.size(), refined.size());
  EXPECT_GE(iouWithDisc(refined), 0.95);
  for (int y = 130; y < kHeight; y += 7)
    for (int x = 0; x < kWidth; x += 7)
      ASSERT_EQ(picked[size_t(y) * kWidth + x], refined[size_t(y) * kWidth + x]) << x << ", " << y;
  stack->undo();
  EXPECT_EQ(picked, maskbugtest::brushMaskValues(doc, subjectID));
  stack->redo();
  EXPECT_EQ(refined, maskbugtest::brushMaskValues(doc, subjectID));

  // 4. Saved as PSD, read by psd-tools: bottom first, names, full-size masks and pixels
  // within one step of eight bits.
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString file = folder.filePath(QStringLiteral("masked.psd"));
  ASSERT_EQ(0, doc->save(file, kZRImageFormatPSD, 100, false, nullptr, nullptr));
  struct Expected {
    const char* name;
    int32_t id;
  };
  QStringList arguments{QString::number(kWidth), QString::number(kHeight)};
  for (const Expected& e : {Expected{"Backdrop", backdropID}, Expected{"Subject", subjectID}}) {
    const QString mask = folder.filePath(QStringLiteral("%1.mask").arg(QLatin1String(e.name)));
    const QString pixels = folder.filePath(QStringLiteral("%1.rgb").arg(QLatin1String(e.name)));
    ASSERT_TRUE(writeFile(mask, bytesOf(writtenMaskOf(doc, e.id))));
    ASSERT_TRUE(writeFile(pixels, rgbOf(doc, e.id)));
    arguments << QLatin1String(e.name) << mask << pixels;
  }
  const QString script = QStringLiteral(
      "import sys\n"
      "from psd_tools import PSDImage\n"
      "path, w, h, rest = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4:]\n"
      "want = [rest[i:i + 3] for i in range(0, len(rest), 3)]\n"
      "p = PSDImage.open(path)\n"
      "assert (p.width, p.height) == (w, h), (p.width, p.height)\n"
      "layers = list(p)\n"
      "names = [l.name for l in layers]\n"
      "assert names == [n for n, _, _ in want], names\n"
      "def canvas(image, left, top, fill, mode):\n"
      "    from PIL import Image\n"
      "    full = Image.new(mode, (w, h), fill)\n"
      "    if image is not None:\n"
      "        full.paste(image.convert(mode), (left, top))\n"
      "    return full.tobytes()\n"
      "def worst(a, b):\n"
      "    assert len(a) == len(b), (len(a), len(b))\n"
      "    return max(abs(x - y) for x, y in zip(a, b))\n"
      "for layer, (name, maskfile, pixelfile) in zip(layers, want):\n"
      "    assert layer.has_mask(), name + ': no mask'\n"
      "    m = layer.mask\n"
      "    mask = canvas(m.topil(), m.left, m.top, m.background_color, 'L')\n"
      "    d = worst(mask, open(maskfile, 'rb').read())\n"
      "    assert d <= 1, (name, 'mask', d)\n"
      "    rgb = canvas(layer.topil(), layer.left, layer.top, (0, 0, 0), 'RGB')\n"
      "    d = worst(rgb, open(pixelfile, 'rb').read())\n"
      "    assert d <= 1, (name, 'pixels', d)\n"
      "print('ok', names)\n");
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script, file} + arguments);
  ASSERT_TRUE(python.waitForFinished(120000));
  EXPECT_EQ(0, python.exitCode()) << python.readAllStandardError().toStdString();
}

}  // namespace
