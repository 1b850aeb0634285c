// Cached items: files named by a hash of the model id and the key, inside the per-user
// cache folder whatever the two texts hold; stored bytes and pixels come back whole; a
// file that is not one whole stored image means "compute again"; pixels of a preview never
// serve a larger render; stored pixels turn with the photo and outlive the stack.
#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackCachedItem.h>
#include <ZRQtStack/ZRCoreStackCachedItemGroup.h>
#include <ZRQtStack/ZRCoreStackCtrlr.h>
#include <ZRQtStack/ZRCoreStackGeometry.h>
#include <ZRQtStack/ZRCoreStackGroup.h>

#include "RenderTestSupport.h"

#include <ZRQtStack/ZRCoreFilterRadialGradientStroke.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <thread>

namespace {

using stacktest::Ref;
using namespace rendertest;

TEST(stack_cache, FileNamesComeFromAHashAndStayInTheCacheFolder) {
  const QString folder = QDir(ZRCoreStackCachedItem::cacheFolder()).absolutePath();
  struct Case {
    QString model, key;
  };
  // The first two models try to climb out of the folder or name an absolute path, and the second
  // key holds a newline. A 5000-character model is longer than file systems accept as a name, and
  // comes with an empty key. The last two pairs both join to "abc", so a hash of the plainly
  // joined texts would give them one file.
  for (const Case& c : {Case{"../../x", "../../../etc/passwd"}, Case{"/tmp/photo.jpg", "retouch\n1"},
                         Case{QString(5000, 'm'), ""}, Case{"a", "bc"}, Case{"ab", "c"}}) {
    const QFileInfo file(ZRCoreStackCachedItem::filePath(c.model, c.key));
    EXPECT_EQ(folder, file.absolutePath()) << c.model.left(40).toStdString();
    EXPECT_EQ(72, file.fileName().size()) << "64 hex digits and the extension";
  }
  EXPECT_NE(ZRCoreStackCachedItem::filePath("a", "bc"), ZRCoreStackCachedItem::filePath("ab", "c"));
}

TEST(stack_cache, StoresAndReadsBackPerModel) {
  Ref<ZRCoreStackCachedItem> item(new ZRCoreStackCachedItem(QStringLiteral("refine")));
  QByteArray bytes;
  // 1016 is the result for "nothing usable stored". This needs no file left for photo-1, hence the
  // remove at the end; the other test with the key "refine" stores under model "m", so the two do
  // not meet.
  EXPECT_EQ(1016, item->load(QStringLiteral("photo-1"), bytes));
  const QByteArray pixels(100000, '\x7f');
  ASSERT_EQ(0, item->save(QStringLiteral("photo-1"), pixels));
  // Same key, other model: the save for photo-1 must not answer for photo-2.
  EXPECT_EQ(1016, item->load(QStringLiteral("photo-2"), bytes));
  ASSERT_EQ(0, item->load(QStringLiteral("photo-1"), bytes));
  EXPECT_EQ(pixels, bytes);
  EXPECT_EQ(0, item->remove(QStringLiteral("photo-1")));
  EXPECT_EQ(1016, item->load(QStringLiteral("photo-1"), bytes));
}


// Distinct values per pixel and plane.
float distinct(int32_t x, int32_t y, int32_t p) { return float((x * 31 + y * 7 + p * 3) % 251) / 256.0f; }

TEST(stack_cache, PixelsComeBackExactlyAtTheirScale) {
  Ref<ZRCoreStackCachedItem> item(new ZRCoreStackCachedItem(QStringLiteral("retouch-1")));
  // The three depths save under one model and key, so each round also checks that a save replaces
  // the file of the round before.
  for (int32_t depth : {8, 16, 32}) {
    Image photo = makePhoto(37, 21, depth, distinct);
    ASSERT_EQ(0, item->saveImage(QStringLiteral("m"), photo, 0.5f)) << depth;
    float scale = 0;
    ASSERT_EQ(0, item->storedScale(QStringLiteral("m"), scale));
    EXPECT_EQ(0.5f, scale);
    Image back;
    ASSERT_EQ(0, item->loadImage(QStringLiteral("m"), 0.5f, back.out())) << depth;
    EXPECT_EQ(depth, ZRImageGetDepth(back));
    EXPECT_TRUE(ZRRectEqual(ZRImageGetBounds(photo), ZRImageGetBounds(back)));
    // Compared with the photo as read back, not with distinct() itself, so rounding to 8 or 16
    // bits when the photo was made does not count as a cache error.
    EXPECT_EQ(readPixels(photo), readPixels(back)) << depth;
    // A smaller render takes them reduced; a larger one computes them again.
    Image reduced;
    ASSERT_EQ(0, item->loadImage(QStringLiteral("m"), 0.25f, reduced.out()));
    // Going from 0.5 to 0.25 halves 37 x 21 to 18.5 x 10.5, and partial pixels round up to 19 x
    // 11.
    EXPECT_EQ(19, ZRImageGetBounds(reduced).width);
    EXPECT_EQ(11, ZRImageGetBounds(reduced).height);
    __ZRImage* none = nullptr;
    // A refused load must leave the caller's pointer null, since the result code and the pointer
    // are both used to tell a miss.
    EXPECT_EQ(1016, item->loadImage(QStringLiteral("m"), 1.0f, none));
    EXPECT_EQ(nullptr, none);
  }
}

TEST(stack_cache, AFileThatIsNotOneWholeImageIsComputedAgain) {
  Ref<ZRCoreStackCachedItem> item(new ZRCoreStackCachedItem(QStringLiteral("refine")));
  Image photo = makePhoto(16, 8, 16, distinct);
  ASSERT_EQ(0, item->saveImage(QStringLiteral("m"), photo, 1.0f));
  QByteArray whole;
  // load and saveImage work on the same file, so this yields the encoded image, header included,
  // as raw material for the damaged variants.
  ASSERT_EQ(0, item->load(QStringLiteral("m"), whole));
  // Overwrites four bytes in a copy, in the machine's own byte order, so the variants do not build
  // on one another.
  auto withInt = [&](int offset, int32_t value) {
    QByteArray bytes = whole;
    bytes.replace(offset, int(sizeof(value)), reinterpret_cast<const char*>(&value), int(sizeof(value)));
    return bytes;
  };
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  // The header takes 56 bytes, with width at offset 20, height at 24, depth at 28 and planes at
  // 32. The huge width, 2^28 times 8 rows, is 2^31 pixels and already overflows a signed 32-bit
  // count before planes and depth come in.
  const Case cases[] = {
      {"empty", QByteArray()},
      {"garbage", QByteArray(4096, 'x')},
      {"cut short", whole.left(whole.size() - 1)},
      {"one byte more", whole + 'x'},
      {"header only", whole.left(56)},
      {"another magic", QByteArray("ZRSCPX02") + whole.mid(8)},
      {"huge width", withInt(20, 1 << 28)},
      {"negative height", withInt(24, -8)},
      {"odd depth", withInt(28, 12)},
      {"no planes", withInt(32, 0)},
  };
  for (const Case& c : cases) {
    // save takes the bytes as they are and succeeds; the damage has to be noticed on reading.
    ASSERT_EQ(0, item->save(QStringLiteral("m"), c.bytes));
    __ZRImage* image = nullptr;
    EXPECT_EQ(1016, item->loadImage(QStringLiteral("m"), 1.0f, image)) << c.name;
    EXPECT_EQ(nullptr, image);
    float scale = 0;
    // Asking for the scale must reject the file too, or a caller would plan on pixels that then
    // fail to load.
    EXPECT_EQ(1016, item->storedScale(QStringLiteral("m"), scale)) << c.name;
  }
  // The untouched bytes load again, which shows that the refusals came from the altered bytes and
  // that a failed load does not block the key.
  ASSERT_EQ(0, item->save(QStringLiteral("m"), whole));
  Image back;
  EXPECT_EQ(0, item->loadImage(QStringLiteral("m"), 1.0f, back.out()));
}

// What a retouch render does with its cache: stored pixels when they serve the request,
// else the filter's render at the request's scale, stored for the next time.
std::vector<float> renderWithCache(ZRCoreStackCachedItem* item, __ZRImage* photo, ZRCoreFilter* stroke, float scale) {
  Ref<ZRCoreImage> cached;
  const int32_t result = item->createImage(QStringLiteral("photo"), scale, cached.out());
  // Read at 16 bits like the computed path below, so results of the two paths can be compared for
  // equality.
  if (result == 0) return readPixels(render(cached, cached->extent(), 16));
  EXPECT_EQ(1016, result);
  Ref<ZRCoreFilter> blemish = makeFilter("ZRCoreFilterBlemish");
  // The stroke is shared between calls at different scales, so its scale has to be set before the
  // mask is made; otherwise the mask would keep the scale of the previous call.
  stroke->setScale(scale);
  Ref<ZRCoreImage> mask;
  EXPECT_EQ(0, stroke->createOutputImage(mask.out()));
  blemish->setInputImage(1, mask);
  Ref<ZRCoreImage> out = apply(blemish, source(photo, scale), scale);
  Image pixels = render(out, out->extent(), 16);
  // The pixels stored are the very ones returned, so a later hit must reproduce this result
  // exactly.
  EXPECT_EQ(0, item->saveImage(QStringLiteral("photo"), pixels, scale));
  return readPixels(pixels);
}

TEST(stack_cache, AFullSizeRenderAfterAPreviewUsesFullSizePixels) {
  Image photo = makePhoto(128, 96, 16, scene);
  Ref<ZRCoreFilter> stroke = makeFilter("ZRCoreFilterRadialGradientStroke");
  ZRCoreStackStroke dab;
  dab.addElement(StrokeElement{{64, 48}, 6, 12, 1.0f, Qt::NoModifier});
  static_cast<ZRCoreFilterRadialGradientStroke*>(stroke.get())->addStroke(dab);

  Ref<ZRCoreStackCachedItem> cleared(new ZRCoreStackCachedItem(QStringLiteral("cleared")));
  // Cache files outlive the process. One left from an earlier run would be served here and the
  // reference would not be a fresh render.
  cleared->remove(QStringLiteral("photo"));
  const std::vector<float> reference = renderWithCache(cleared, photo, stroke, 1.0f);

  Ref<ZRCoreStackCachedItem> item(new ZRCoreStackCachedItem(QStringLiteral("preview-first")));
  item->remove(QStringLiteral("photo"));
  const std::vector<float> preview = renderWithCache(item, photo, stroke, 0.5f);
  // Half of 128 x 96 is 64 x 48, with 3 values per pixel.
  EXPECT_EQ(size_t(64 * 48 * 3), preview.size());
  // The stored scale 0.5 is below 1.0, so createImage reports 1016 and the helper renders anew,
  // replacing the preview's file. A preview scaled up would differ from the reference.
  EXPECT_EQ(reference, renderWithCache(item, photo, stroke, 1.0f)) << "computed again at full size";
  float scale = 0;
  ASSERT_EQ(0, item->storedScale(QStringLiteral("photo"), scale));
  EXPECT_EQ(1.0f, scale);
  EXPECT_EQ(reference, renderWithCache(item, photo, stroke, 1.0f)) << "from the stored full-size pixels";
}

TEST(stack_cache, TwoWritersOfOneKeyLeaveOneWholeFile) {
  Ref<ZRCoreStackCachedItem> item(new ZRCoreStackCachedItem(QStringLiteral("race")));
  // Two flat images with different values: a file mixing both writers would equal neither.
  Image a = makePhoto(64, 64, 16, [](int32_t, int32_t, int32_t) { return 0.25f; });
  Image b = makePhoto(64, 64, 16, [](int32_t, int32_t, int32_t) { return 0.75f; });
  auto writer = [&](__ZRImage* image) {
    for (int i = 0; i < 20; ++i) EXPECT_EQ(0, item->saveImage(QStringLiteral("m"), image, 1.0f));
  };
  std::thread first(writer, a.get()), second(writer, b.get());
  // Both writers must finish before the load, and they borrow item and the images by reference.
  first.join();
  second.join();
  Image back;
  ASSERT_EQ(0, item->loadImage(QStringLiteral("m"), 1.0f, back.out()));
  const std::vector<float> pixels = readPixels(back);
  // Either writer may come last, so both outcomes are right.
  EXPECT_TRUE(pixels == readPixels(a) || pixels == readPixels(b));
  // No temporary file is left beside it.
  const QStringList left = QDir(ZRCoreStackCachedItem::cacheFolder()).entryList(QStringList() << "*.tmp", QDir::Files);
  EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
}

TEST(stack_cache, StoredPixelsTurnWithThePhotoAndOutliveTheStack) {
  // A photo of 40 x 20 full-size pixels; pixels stored at scale 0.5 over (4, 2, 6, 3).
  Ref<ZRCoreStackCtrlr> stack(stacktest::makeStack({stacktest::kEffects}));
  ZRCoreStackBundle* bundle = stacktest::addBundle(stack, stacktest::kEffects, "bundle_vintage");
  Ref<ZRCoreStackCachedItem> made(new ZRCoreStackCachedItem(QStringLiteral("bundle-7")));
  // The item must be attached before the archive is made, as its key travels with the bundle.
  bundle->setCachedItem(made);
  Image stored;
  // The origin is off zero so that a turn has to move the bounds as well as the pixels.
  ASSERT_EQ(0, ZRImageCreateWithParams2({4, 2, 6, 3}, 32, 3, kZRColorSpaceRGB, 0, kZRImageDataSourceTiled, &stored.out()));
  std::vector<float> values(6 * 3 * 3);
  // Multiples of 1/64 are exact in a float, and the image is 32 bits deep, so the values can be
  // compared without tolerance.
  for (size_t i = 0; i < values.size(); ++i) values[i] = float(i) / 64.0f;
  // A row holds 6 pixels of 3 planes, hence the step of 18 floats.
  zreffects::FloatView view{values.data(), {4, 2, 6, 3}, 3, 18};
  ASSERT_EQ(0, zreffects::writePixels(stored, view));
  ASSERT_EQ(0, made->saveImage(QStringLiteral("photo-9"), stored, 0.5f));

  // The archive keeps the item's key; a new stack loaded from it finds the pixels.
  stacktest::CF<CFDataRef> archive(stacktest::archiveOf(stack));
  Ref<ZRCoreStackCtrlr> reloaded(stacktest::makeStack({stacktest::kEffects}));
  ASSERT_EQ(0, reloaded->loadArchive(archive));
  ZRCoreStackGroup* group = reloaded->groupWithClassID(QString::fromLatin1(stacktest::kEffects));
  ASSERT_NE(nullptr, group);
  // A different object from made, but with the same key, so it reaches the file that made wrote.
  ZRCoreStackCachedItem* item = group->nodeAtIndex(0)->cachedItem();
  ASSERT_NE(nullptr, item);
  Image back;
  ASSERT_EQ(0, item->loadImage(QStringLiteral("photo-9"), 0.5f, back.out()));
  EXPECT_EQ(values, readPixels(back));

  // A quarter turn clockwise: full-size (x, y) goes to (20 - y, x); at scale 0.5 the pixel
  // (x, y) goes to (9 - y, x).
  ZRCoreRotateParams turn;
  turn.kind = kZRCoreRotateKindClockwise;
  // Rows in order: x' = 20 - y and y' = x.
  turn.matrix = QMatrix4x4(0, -1, 0, 20, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
  ASSERT_EQ(0, item->rotate(QStringLiteral("photo-9"), turn));
  Image turned;
  ASSERT_EQ(0, item->loadImage(QStringLiteral("photo-9"), 0.5f, turned.out()));
  const ZRRect bounds = ZRImageGetBounds(turned);
  // Stored rows 2 to 4 become columns 7 to 5, so the left edge is 5 and the width 3; columns 4 to
  // 9 become rows 4 to 9.
  EXPECT_TRUE(ZRRectEqual(ZRRect({5, 4, 3, 6}), bounds));
  const std::vector<float> after = readPixels(turned);
  for (int32_t y = 0; y < 3; ++y) {
    for (int32_t x = 0; x < 6; ++x) {
      // The loop counts from the stored corner, so (4, 2) is added before turning and the new
      // corner taken off after. The first pixel, (4, 2), goes to (7, 4), which is column 2 of row
      // 0.
      const int32_t nx = 9 - (y + 2) - bounds.x, ny = (x + 4) - bounds.y;
      for (int32_t p = 0; p < 3; ++p) {
        ASSERT_EQ(values[size_t((y * 6 + x) * 3 + p)], after[size_t((ny * 3 + nx) * 3 + p)]) << x << ", " << y;
      }
    }
  }
  // And back: the photo is now 20 wide; counter-clockwise (x, y) goes to (y, 20 - x).
  ZRCoreRotateParams back2;
  back2.kind = kZRCoreRotateKindCounterClockwise;
  // x' = y and y' = 20 - x. It starts from the file the first turn rewrote, so getting the
  // original values back shows that neither turn resampled.
  back2.matrix = QMatrix4x4(0, 1, 0, 0, -1, 0, 0, 20, 0, 0, 1, 0, 0, 0, 0, 1);
  ASSERT_EQ(0, item->rotate(QStringLiteral("photo-9"), back2));
  Image again;
  ASSERT_EQ(0, item->loadImage(QStringLiteral("photo-9"), 0.5f, again.out()));
  EXPECT_TRUE(ZRRectEqual(ZRRect({4, 2, 6, 3}), ZRImageGetBounds(again)));
  EXPECT_EQ(values, readPixels(again));

  ZRCoreRotateParams tilt;
  tilt.matrix.rotate(10, 0, 0, 1);
  // Ten degrees does not map pixels onto pixels, so the turn is refused with 1025, distinct from
  // the 1016 for a photo with nothing stored.
  EXPECT_EQ(1025, item->rotate(QStringLiteral("photo-9"), tilt));
  EXPECT_EQ(1016, item->rotate(QStringLiteral("no-such-photo"), turn));

  Ref<ZRCoreStackCachedItemGroup> all(new ZRCoreStackCachedItemGroup());
  all->addItem(item);
  all->addItem(made);
  all->addItem(nullptr);
  // item and made are separate objects with one key: the count and the list keep both, the set
  // merges them, and the null is not counted.
  EXPECT_EQ(2, all->itemCount());
  EXPECT_EQ(QStringList({"bundle-7", "bundle-7"}), all->userRefList());
  EXPECT_EQ(QSet<QString>({"bundle-7"}), all->userRefSet());
}

}  // namespace
