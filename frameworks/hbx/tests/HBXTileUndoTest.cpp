// Undo of a mask stroke by the tiles it touched, and commands that outlive their layer, mask
// or document.
#include <HBX/HBXDocLink.h>
#include <HBX/HBXMaskEditedCommand.h>
#include <HBX/HBXRoundBrush.h>
#include <HBX/HBXTileTracker.h>
#include <HBX/HBXUndoStack.h>

#include <TestKit/FakeDoc.h>

#include <ZRCore/ZRImage.h>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Reads the whole image into a packed buffer, one byte per pixel with the width as row stride, so
// comparing two results with == compares all the pixels.
std::vector<uint8_t> pixelsOf(__ZRImage* image) {
  const ZRRect bounds = ZRImageGetBounds(image);
  std::vector<uint8_t> pixels(size_t(bounds.width) * bounds.height);
  EXPECT_EQ(0, ZRImageRead2(image, bounds, 0, 0, pixels.data(), bounds.width, 0));
  return pixels;
}

// A document with two layers of 1600 x 600, each with a brush mask holding a pattern, so
// that a restore that is off by a pixel or a tile shows.
struct StrokeFixture {
  StrokeFixture() : doc(ZRRect{0, 0, 1600, 600}, 8, 4) {
    for (int32_t* layer : {&layerID, &otherLayerID}) {
      QString name = QStringLiteral("layer");
      ZRRect bounds{0, 0, 1600, 600};
      EXPECT_EQ(0, doc.makeNewLayer(name, -1, 0, nullptr, &bounds, *layer));
    }
    EXPECT_EQ(0, doc.makeMask(layerID, kHBXMaskTypeBrush, nullptr, maskID, false));
    EXPECT_EQ(0, doc.makeMask(otherLayerID, kHBXMaskTypeBrush, nullptr, otherMaskID, false));
    for (auto [layer, id] : {std::pair{layerID, maskID}, std::pair{otherLayerID, otherMaskID}}) {
      __ZRImage* image = mask(layer, id);
      std::vector<uint8_t> pattern(1600 * 600);
      // A step right adds 7 and a step down adds 13, modulo 200: (0,0) holds 0, (1,0) holds 7,
      // (0,1) holds 13 and (29,0) holds 203 % 200 = 3. Along a row the values repeat after 200
      // pixels, so smaller sideways shifts always show.
      for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 1600; ++x) pattern[size_t(y) * 1600 + x] = uint8_t((x * 7 + y * 13) % 200);
      EXPECT_EQ(0, ZRImageWrite2(image, ZRRect{0, 0, 1600, 600}, 0, 0, pattern.data(), 1600, 0));
    }
    // The baselines are read back from the document after the pattern is written, the same way the
    // tests read their results.
    original = pixelsOf(mask(layerID, maskID));
    otherOriginal = pixelsOf(mask(otherLayerID, otherMaskID));
    link = HBXDocLink::make(&doc);
  }

  // Asks the document anew on each call instead of keeping the image. It expects the mask to
  // exist, so calling it after the layer or mask is deleted fails the test.
  __ZRImage* mask(int32_t layer, int32_t id) {
    __ZRImage* image = nullptr;
    EXPECT_EQ(0, doc.maskPixels(layer, id, 0, kHBXPixelOptionWrite, image));
    return image;
  }

  // A stroke across four tiles, its command pushed as the brush tool does.
  HBXMaskEditedCommand* strokeAndPush() {
    auto* brush = new HBXRoundBrush();
    HBXRoundBrushStartParams start;
    start.targetImage = mask(layerID, maskID);
    start.feather = 25;
    EXPECT_EQ(0, brush->StartBrushStroke(start));
    // x runs from 100 to 1580 in steps of 40, which gives 38 dabs, while y sinks from 480 to 554.
    // The slant takes the stroke over a tile border in height as well as in width.
    for (float x = 100; x <= 1580; x += 40) {
      HBXRoundBrushStrokeParams dab;
      dab.brush = HBXBrushRec{x, 480 + (x - 100) / 20, 40, 1};
      brush->SetBrush(dab);
      EXPECT_EQ(0, brush->DrawBrushStroke(nullptr, nullptr, nullptr, nullptr, nullptr));
    }
    EXPECT_EQ(0, brush->EndBrushStroke());
    // Growing the stroke to whole tiles can pass the edge of the layer, so the result is clipped
    // to 1600 x 600 before images of it are requested.
    const ZRRect rect = ZRRectIntersect(HBXTileTracker::TileAlignedRect(brush->StrokeRect()), ZRRect{0, 0, 1600, 600});
    EXPECT_EQ(4u * 2u, HBXTileTracker::TilesIntersectingRect(rect).size());
    __ZRImage* before = nullptr;
    __ZRImage* after = nullptr;
    // Both images come from the brush, so they are taken after the stroke has ended and before the
    // brush is released.
    EXPECT_EQ(0, brush->CreateBeforeImage(rect, &before));
    EXPECT_EQ(0, brush->CreateAfterImage(rect, &after));
    brush->Release();
    auto* factory = new HBXMaskEditedCommandFactory();
    factory->setTarget(link, layerID, maskID);
    factory->setBeforeMask(before);
    factory->setAfterMask(after);
    // The factory has to hold its own references by now, since it makes the command from these
    // images after the local ones are dropped.
    ZRImageRelease(before);
    ZRImageRelease(after);
    auto* command = static_cast<HBXMaskEditedCommand*>(factory->createUndoRedoCommand());
    factory->Release();
    // Read before the push, so that a test can tell whether pushing alters the mask.
    painted = pixelsOf(mask(layerID, maskID));
    stack.push(command);
    return command;
  }

  // Members are destroyed in reverse order: with doc declared first, the stack and its commands
  // are gone before the document they act on.
  FakeDoc doc;
  HBXUndoStack stack;
  std::shared_ptr<HBXDocLink> link;
  int32_t layerID = -1, otherLayerID = -1, maskID = -1, otherMaskID = -1;
  std::vector<uint8_t> original, otherOriginal, painted;
};

TEST(hbx_undo, MaskStrokeUndoesAndRedoesByItsTilesExactly) {
  StrokeFixture f;
  HBXMaskEditedCommand* command = f.strokeAndPush();
  ASSERT_NE(nullptr, command);
  // If the stroke had changed nothing, the undo and redo comparisons below would pass without
  // proving anything.
  ASSERT_NE(f.original, f.painted);
  // The push does not paint the stroke a second time.
  EXPECT_EQ(f.painted, pixelsOf(f.mask(f.layerID, f.maskID)));
  // The second round shows that the first undo and redo did not use up or alter the stored tiles.
  for (int round = 0; round < 2; ++round) {
    f.stack.undo();
    EXPECT_EQ(0, command->lastResult());
    EXPECT_EQ(f.original, pixelsOf(f.mask(f.layerID, f.maskID)));
    f.stack.redo();
    EXPECT_EQ(0, command->lastResult());
    EXPECT_EQ(f.painted, pixelsOf(f.mask(f.layerID, f.maskID)));
  }
  EXPECT_EQ(f.otherOriginal, pixelsOf(f.mask(f.otherLayerID, f.otherMaskID)));
  // Two rounds of one undo and one redo make four notifications; the lower bound leaves room for
  // others from the stroke itself.
  EXPECT_GE(f.doc.count(QStringLiteral("layerMaskPixelsChanged")), 4);
}

TEST(hbx_undo, MaskCommandRefusesWhenItsTargetIsGone) {
  struct Case {
    const char* name;
    std::function<void(StrokeFixture&)> loseTarget;
    // False where the mask can no longer be read, which skips the comparison with the painted
    // pixels.
    bool maskRemains;
  } cases[] = {
      {"layer deleted", [](StrokeFixture& f) { EXPECT_EQ(0, f.doc.deleteLayer(f.layerID)); }, false},
      {"mask removed", [](StrokeFixture& f) { EXPECT_EQ(0, f.doc.removeMask(f.layerID, kHBXMaskTypeBrush)); }, false},
      {"tool left the document", [](StrokeFixture& f) { f.link->cut(); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Losing the target is not reversed, so each case starts from a new document and stack.
    StrokeFixture f;
    HBXMaskEditedCommand* command = f.strokeAndPush();
    // Counted after the push, so any increase would have to come from losing the target or from
    // the refused undo and redo.
    const int changesBefore = f.doc.count(QStringLiteral("layerMaskPixelsChanged"));
    c.loseTarget(f);
    // The refusal shows in lastResult() alone. The stack still steps back over the command, which
    // is why the redo that follows reaches the same one.
    f.stack.undo();
    EXPECT_EQ(1016, command->lastResult());
    f.stack.redo();
    EXPECT_EQ(1016, command->lastResult());
    // Nothing written anywhere: not into the other layer's mask, not into this one's.
    EXPECT_EQ(f.otherOriginal, pixelsOf(f.mask(f.otherLayerID, f.otherMaskID)));
    if (c.maskRemains) {
      EXPECT_EQ(f.painted, pixelsOf(f.mask(f.layerID, f.maskID)));
    }
    EXPECT_EQ(changesBefore, f.doc.count(QStringLiteral("layerMaskPixelsChanged")));
  }
}

}  // namespace
