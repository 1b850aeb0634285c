// The Texturizer and Borders records over the user's extras folders: the selection a new
// record makes, how a layer's category and file names select collection items (the older
// form by file name only, names without extension, names the collection lacks), the images
// made on demand, category objects taken by setValue, and the comparisons.
#include "AppTestSupport.h"
#include "LegacyRecordsTestSupport.h"
#include "ShippedExtrasSupport.h"

#include "KEFilterDataBorders.h"
#include "KEFilterDataTexturizer.h"

#include <HBX/HBXAssetCategory.h>
#include <HBX/HBXAssetCollection.h>
#include <HBX/HBXAssetPath.h>

#include <ZRCore/ZRImage.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using legacytest::Bool;
using legacytest::Int;
using legacytest::Real;
using legacytest::Record;
using legacytest::StoredInt;
using legacytest::Text;
using zrtest::Utf8;

QString UserKindFolder(int32_t kind) {
  QString folder;
  EXPECT_EQ(0, HBXAssetPath(QStringLiteral("Corvane Layers"), kind, 0, true).createStandardPath(folder));
  return folder;
}

void WriteImage(const QString& path, bool alpha) {
  QDir().mkpath(QFileInfo(path).path());
  QImage image(16, 8, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  image.fill(QColor(20, 40, 200, alpha ? 100 : 255));
  ASSERT_TRUE(image.save(path));
}

std::string S(const QString& text) { return text.toStdString(); }

// Textures: Canvas {Burlap.jpg}, Paper {Paper.png, Rice.png}; borders: Edges {Thin.png},
// Frames {Frame.png, Wide.png}, More {Frame.png}. Every record made in a test reads these
// (the shared collection is built when the first record takes it and dropped with the last).
class LegacyAssets : public ::testing::Test {
 protected:
  void SetUp() override {
    // The collections hold only what the tests lay out.
    extrastest::installWithoutShippedExtras();
    apptest::App();
    ASSERT_TRUE(extrastest::shippedExtrasHidden());
    textures = UserKindFolder(8);
    borders = UserKindFolder(6);
    // An empty path is the working folder: a set-up that stopped before the folders were
    // made must not take the working folder with it.
    for (const QString& folder : {textures, borders})
      if (!folder.isEmpty()) QDir(folder).removeRecursively();
    WriteImage(textures + "/Canvas/Burlap.jpg", false);
    WriteImage(textures + "/Paper/Paper.png", false);
    WriteImage(textures + "/Paper/Rice.png", false);
    WriteImage(textures + "/Paper/Small/Rice.png", false);
    WriteImage(borders + "/Edges/Thin.png", true);
    WriteImage(borders + "/Frames/Frame.png", true);
    WriteImage(borders + "/Frames/Wide.png", true);
    WriteImage(borders + "/More/Frame.png", true);
  }
  void TearDown() override {
    // An empty path is the working folder: a set-up that stopped before the folders were
    // made must not take the working folder with it.
    for (const QString& folder : {textures, borders})
      if (!folder.isEmpty()) QDir(folder).removeRecursively();
  }
  QString textures;
  QString borders;
};

using legacy_records_assets = LegacyAssets;

TEST_F(legacy_records_assets, ANewRecordSelectsTheFirstItemOfTheFirstCategoryWithOne) {
  Record<KEFilterDataTexturizer> texturizer;
  EXPECT_EQ(S(texturizer->category()), "Canvas");
  EXPECT_EQ(S(texturizer->texture()), "Burlap.jpg");
  EXPECT_EQ(texturizer->user(), 1);
  EXPECT_EQ(texturizer->mode(), KEBlendMode("over"));
  EXPECT_EQ(texturizer->strength(), 80);
  EXPECT_EQ(Utf8(texturizer->filterDataID()), "filterTexturizer");
  EXPECT_EQ(StoredInt(texturizer->presetData(), "texturizerVersion"), 8);

  Record<KEFilterDataBorders> borders;
  EXPECT_EQ(S(borders->category()), "Edges");
  EXPECT_EQ(S(borders->border()), "Thin.png");
  EXPECT_EQ(borders->mode(), KEBlendMode("norm"));
  EXPECT_EQ(borders->strength(), 100);
  EXPECT_EQ(StoredInt(borders->presetData(), "bordersVersion"), 8);
}

TEST_F(legacy_records_assets, LayerNamesSelectOnlyItemsOfTheCollection) {
  struct Row {
    std::string layer;
    const char* category;
    const char* texture;
    const char* what;
  };
  const std::vector<Row> rows = {
      {Int("texturizerVersion", 8) + Text("textureCategory", "Paper") + Text("textureFile", "Rice.png") +
           Int("textureUser", 1),
       "Paper", "Rice.png", "current form"},
      {Int("texturizerVersion", 2) + Text("textureCategory", "Paper") + Text("textureFile", "Rice") +
           Int("textureUser", 1),
       "Paper", "Rice.png", "a stored name without extension takes the item's name"},
      {Text("textureFile", "Paper.png"), "Paper", "Paper.png", "older form by file name"},
      {Int("texturizerVersion", 1) + Text("textureFile", "Rice.old.png"), "Paper", "Rice.png",
       "older form keeps the name before the first dot"},
      {Text("textureFile", "Nothing.png"), "Canvas", "Burlap.jpg", "older form, no such texture"},
      {Text("textureFile", "../../Paper/Rice.png"), "Canvas", "Burlap.jpg", "a path selects nothing"},
      {Int("textureFile", 3), "Canvas", "Burlap.jpg", "older form, not a string"},
      {Int("texturizerVersion", 8), "Canvas", "Burlap.jpg", "current form, nothing named"},
      // A selection the collection lacks stays as stored until it is validated.
      {Int("texturizerVersion", 8) + Text("textureCategory", "Gone") + Text("textureFile", "X.png") +
           Int("textureUser", 1),
       "Gone", "X.png", "current form, not in the collection"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Record<KEFilterDataTexturizer> record;
    record.load(row.layer);
    EXPECT_EQ(S(record->category()), row.category);
    EXPECT_EQ(S(record->texture()), row.texture);
  }

  Record<KEFilterDataTexturizer> gone;
  gone.load(Int("texturizerVersion", 8) + Text("textureCategory", "Gone") + Text("textureFile", "X.png"));
  gone->loadTextureAtMipLevel(2);
  EXPECT_EQ(gone->getTextureCopyAtMipLevel(2), nullptr);
  EXPECT_EQ(gone->currentTextureIndex(), 0);
  gone->reloadAssets();
  EXPECT_EQ(S(gone->category()), "Canvas");
  EXPECT_EQ(S(gone->texture()), "Burlap.jpg");
}

TEST_F(legacy_records_assets, TheOlderBordersFormFindsTheFileInTheFirstCategoryHoldingItAndLoadsValidate) {
  Record<KEFilterDataBorders> record;
  record.load(Int("bordersVersion", 1) + Text("borderFile", "Frame.png") + Int("rotation", 9000));
  EXPECT_EQ(S(record->category()), "Frames");
  EXPECT_EQ(S(record->border()), "Frame.png");
  EXPECT_EQ(record->rotation(), 9000);
  // The current form validates on every load: an unknown border becomes the first one.
  record.load(Int("bordersVersion", 8) + Text("borderCategory", "Gone") + Text("borderFile", "X"));
  EXPECT_EQ(S(record->category()), "Edges");
  EXPECT_EQ(S(record->border()), "Thin.png");
  record.load(Int("bordersVersion", 8) + Text("borderCategory", "More") + Text("borderFile", "Frame") +
              Int("borderUser", 1));
  EXPECT_EQ(S(record->category()), "More");
  EXPECT_EQ(S(record->border()), "Frame.png");
  EXPECT_TRUE(*record == *record.reloaded());
}

TEST_F(legacy_records_assets, ImagesAreMadeOnDemandPerSizeAndDroppedWithTheSelection) {
  Record<KEFilterDataTexturizer> record;
  record.load(Int("texturizerVersion", 8) + Text("textureCategory", "Paper") + Text("textureFile", "Rice.png") +
              Int("textureUser", 1));
  EXPECT_EQ(record->getTextureCopyAtMipLevel(2), nullptr);
  record->loadTextureAtMipLevel(2);
  __ZRImage* standard = record->getTextureCopyAtMipLevel(0);
  ASSERT_TRUE(standard);
  EXPECT_EQ(record->getTextureCopyAtMipLevel(3), nullptr);  // the small size is made apart
  record->loadTextureAtMipLevel(3);
  __ZRImage* small = record->getTextureCopyAtMipLevel(5);
  ASSERT_TRUE(small);
  EXPECT_NE(small, standard);
  ZRImageRelease(small);
  // The same name keeps the images; another drops them.
  record->setTexture(QStringLiteral("Rice.png"));
  __ZRImage* again = record->getTextureCopyAtMipLevel(2);
  EXPECT_EQ(again, standard);
  if (again) ZRImageRelease(again);
  ZRImageRelease(standard);
  record->setTexture(QStringLiteral("Paper.png"));
  EXPECT_EQ(record->getTextureCopyAtMipLevel(2), nullptr);
  EXPECT_EQ(record->currentTextureIndex(), 0);
  record->setTexture(QStringLiteral("Rice.png"));
  EXPECT_EQ(record->currentTextureIndex(), 1);

  Record<KEFilterDataBorders> borders;
  borders->loadBorderAtMipLevel(1);
  __ZRImage* border = borders->getBorderCopyAtMipLevel(1);
  EXPECT_TRUE(border);
  if (border) ZRImageRelease(border);
}

// The render side asks for copies while the record makes and drops its images: every copy
// handed out stays a live image (a use after free shows under AddressSanitizer).
TEST_F(legacy_records_assets, ImageCopiesAndImageChangesMayRunOnTwoThreads) {
  Record<KEFilterDataBorders> borders;
  std::atomic<bool> done{false};
  std::thread reader([&] {
    while (!done.load()) {
      if (__ZRImage* copy = borders->getBorderCopyAtMipLevel(1)) {
        EXPECT_GT(ZRImageGetBounds(copy).width, 0);
        ZRImageRelease(copy);
      }
    }
  });
  for (int round = 0; round < 200; ++round) {
    borders->loadBorderAtMipLevel(1);
    borders->releaseAllBorders();
  }
  done = true;
  reader.join();
}

TEST_F(legacy_records_assets, SetValueTakesOnlyTheCollectionsOwnCategories) {
  Record<KEFilterDataTexturizer> record;
  HBXAssetCollection* collection = record->collection();
  ASSERT_TRUE(collection);
  HBXAssetCategory* paper = nullptr;
  for (int index = 0; index < collection->numCategories() && !paper; ++index) {
    HBXAssetCategory* candidate = collection->categoryAtIndexCopy(index);
    if (candidate && candidate->name() == QStringLiteral("Paper")) {
      paper = candidate;
    } else if (candidate) {
      candidate->Release();
    }
  }
  ASSERT_TRUE(paper);
  ZRVariant category;
  category.createObjectPtr(paper);
  EXPECT_TRUE(record->supportsControl(ZRString("textureCategory")));
  EXPECT_TRUE(record->setValue(ZRString("textureCategory"), category, false));
  EXPECT_EQ(S(record->category()), "Paper");
  EXPECT_EQ(S(record->texture()), "Paper.png");  // the category's first texture
  paper->Release();

  // A category object from elsewhere, or another kind of value, changes nothing.
  HBXAssetPath elsewhere(QStringLiteral("Corvane Layers"), 8, 7, true);
  elsewhere.setCategory(QStringLiteral("Canvas"));
  auto* stranger = new HBXAssetCategory(elsewhere, QStringLiteral("Canvas"));
  ZRVariant foreign;
  foreign.createObjectPtr(stranger);
  EXPECT_FALSE(record->setValue(ZRString("textureCategory"), foreign, false));
  stranger->Release();
  ZRVariant text(ZRString("Canvas"));
  EXPECT_FALSE(record->setValue(ZRString("textureCategory"), text, false));
  EXPECT_EQ(S(record->category()), "Paper");

  ZRVariant file(ZRString("Rice.png"));
  EXPECT_TRUE(record->setValue(ZRString("textureFile"), file, false));
  EXPECT_EQ(S(record->texture()), "Rice.png");
  ZRVariant number(4);
  EXPECT_FALSE(record->setValue(ZRString("textureFile"), number, false));
  EXPECT_TRUE(record->setValue(ZRString("rotation"), number, false));
  EXPECT_EQ(record->rotation(), 4);
}

TEST_F(legacy_records_assets, ComparisonsLookAtTheSelectionButNotTheUserFlag) {
  Record<KEFilterDataTexturizer> a;
  Record<KEFilterDataTexturizer> b;
  b->setCategory(QStringLiteral("Canvas"), 0);
  EXPECT_EQ(b->user(), 0);
  EXPECT_TRUE(*a == *b);
  b->setTexture(QStringLiteral("Other.jpg"));
  EXPECT_FALSE(*a == *b);

  Record<KEFilterDataBorders> c;
  Record<KEFilterDataBorders> d;
  EXPECT_TRUE(*c == *d);
  // The colouring keys read their defaults until set, are never loaded, and are compared.
  EXPECT_FALSE(legacytest::HasKey(d->presetData(), "colorizeSaturation"));
  EXPECT_EQ(d->colorizeSaturation(), 100);
  d.load(Bool("invert", true) + Int("colorizeHue", 40));
  EXPECT_FALSE(d->invert());
  EXPECT_EQ(d->colorizeHue(), 0);
  ZRVariant on(true);
  EXPECT_TRUE(d->supportsControl(ZRString("invert")));
  EXPECT_TRUE(d->setValue(ZRString("invert"), on, false));
  EXPECT_TRUE(d->invert());
  EXPECT_FALSE(*c == *d);
  // Hue and the fit are taken but are no controls.
  EXPECT_FALSE(d->supportsControl(ZRString("hue")));
  EXPECT_FALSE(d->supportsControl(ZRString("fitImage")));
  ZRVariant fit(3);
  EXPECT_TRUE(d->setValue(ZRString("fitImage"), fit, false));
  EXPECT_FALSE(d->useShader());
  Record<KEFilterDataBorders> e;
  e.load(Int("bordersVersion", 8) + Real("scale", "12.5"));
  EXPECT_EQ(e->scale(), 12.5f);
  EXPECT_FALSE(*c == *e);
}

TEST_F(legacy_records_assets, AnEmptyCollectionLeavesTheSelectionEmptyAndMakesNoImage) {
  QDir(textures).removeRecursively();
  Record<KEFilterDataTexturizer> record;
  EXPECT_EQ(S(record->category()), "");
  EXPECT_EQ(S(record->texture()), "");
  record.load(Text("textureFile", "Paper.png"));
  EXPECT_EQ(S(record->texture()), "");
  record->loadTextureAtMipLevel(0);
  EXPECT_EQ(record->getTextureCopyAtMipLevel(0), nullptr);
  EXPECT_EQ(record->currentCategoryIndex(), 0);
}

}  // namespace
