// The texture and border pictures the program ships, as the running program finds them: the
// extras collections list them in every category the Textures and Borders panes and the
// legacy conversion name, and the program's lister hands them to the filters, so each one
// rendered through the application's stack shows: a texture lays its picture's structure
// over the whole photo, a border covers the photo's edges and leaves its middle as it was.
#include "AppTestSupport.h"
#include "BundleTestSupport.h"

#include "KLAssetMgr.h"
#include "PCStackCtrlr.h"

#include <HBX/HBXAssetCollection.h>
#include <ZRCore/ZRImage.h>
#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackGroup.h>
#include <ZRQtStack/ZRCoreStackImageParams.h>
#include <ZRQtStack/ZRCoreStackItem.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>

#include <QImage>

#include <cmath>
#include <vector>

namespace {

// A photo of one grey, rendered through the program's stack with one effects bundle of the
// class (none: the plain photo) set up by `setUp`; its float RGB pixels.
std::vector<float> Render(int32_t width, int32_t height, float grey, const char* bundleClass,
                          const std::function<void(ZRCoreStackItem*)>& setUp) {
  bundletest::Ref<PCStackCtrlr> stack(new PCStackCtrlr());
  stack->setOrigImageRectAt100(ZRRectF{0, 0, float(width), float(height)});
  EXPECT_EQ(0, stack->configure());
  __ZRImage* photo = nullptr;
  EXPECT_EQ(0, ZRImageCreateWithParams2(ZRRect{0, 0, width, height}, 32, 3, kZRColorSpaceRGB, 0,
                                        kZRImageDataSourceTiled, &photo));
  std::vector<float> pixels(size_t(width) * height * 3, grey);
  EXPECT_EQ(0, ZRImageWrite(photo, ZRRect{0, 0, width, height}, 0, 2, pixels.data(), width * 12));
  stack->setBaseImage(photo);
  ZRImageRelease(photo);
  if (bundleClass) {
    bundletest::Ref<ZRCoreStackBundle> bundle = bundletest::MakeBundle<ZRCoreStackBundle>("group_effects", bundleClass);
    EXPECT_NE(nullptr, bundle.get());
    if (!bundle.get()) return {};
    ZRCoreStackGroup* effects = nullptr;
    EXPECT_EQ(0, stack->makeEffectsGroup(effects));
    EXPECT_EQ(0, stack->insertBundleAtIndex(effects, -1, bundle.get()));
    setUp(bundle->stackItemAtIndex(0));
  }
  ZRCoreStackCreateImageParams params;
  params.name = QStringLiteral("view");
  __ZRImage* image = nullptr;
  EXPECT_EQ(0, stack->createZRImage(params, nullptr, image));
  if (!image) return {};
  std::vector<float> out(size_t(width) * height * 3);
  EXPECT_EQ(0, ZRImageRead2(image, ZRRect{0, 0, width, height}, 0, 2, out.data(), width * 12, 0));
  ZRImageRelease(image);
  return out;
}

void SetText(ZRCoreStackItem* item, CFStringRef key, const QString& text) {
  CFStringRef value = ZRQtStringUtils::createCFStringRefFromQString(text);
  item->setParamCFString(key, value);
  CFRelease(value);
}

float Luminosity(const float* p) { return 0.3f * p[0] + 0.59f * p[1] + 0.11f * p[2]; }

class ShippedExtras : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    bundletest::RegisterOnce();
    // As the program does at start-up.
    KLAssetMgr::sharedInstance()->installFilterPictures();
    textures = KLAssetMgr::sharedInstance()->acquireTextureCollection();
    borders = KLAssetMgr::sharedInstance()->acquireBorderCollection();
  }
  void TearDown() override {
    KLAssetMgr::sharedInstance()->releaseTextureCollection();
    KLAssetMgr::sharedInstance()->releaseBorderCollection();
    KLAssetMgr::sharedInstance()->removeFilterPictures();
  }
  // The shipped items: category, name and file, of one collection.
  struct Item {
    QString category, name, file;
  };
  static std::vector<Item> items(HBXAssetCollection* collection) {
    std::vector<Item> all;
    for (int i = 0; i < collection->numCategories(); ++i) {
      HBXAssetCategory* category = collection->categoryAtIndexCopy(i);
      if (category->path().isShipped())
        for (const HBXAssetCollection::ItemFile& file : collection->itemFiles(category->name(), false))
          all.push_back({category->name(), file.name, file.filePath});
      category->Release();
    }
    return all;
  }
  HBXAssetCollection* textures = nullptr;
  HBXAssetCollection* borders = nullptr;
};

TEST_F(ShippedExtras, EveryCategoryThePanesAndTheConversionNameHoldsPictures) {
  ASSERT_NE(nullptr, textures);
  ASSERT_NE(nullptr, borders);
  const struct {
    HBXAssetCollection* collection;
    QStringList categories;
    const char* extension;  // the legacy conversion names textures "%@.jpg", borders "%@.png"
  } kinds[] = {{textures, {"Paper", "Canvas", "Grunge", "Film", "Light"}, ".jpg"},
               {borders, {"Edges", "Frames", "Brushed"}, ".png"}};
  for (const auto& kind : kinds) {
    for (const QString& category : kind.categories) {
      SCOPED_TRACE(category.toStdString());
      const QVector<HBXAssetCollection::ItemFile> files = kind.collection->itemFiles(category, false);
      ASSERT_FALSE(files.isEmpty());
      for (const HBXAssetCollection::ItemFile& file : files) {
        EXPECT_TRUE(file.name.endsWith(QLatin1String(kind.extension))) << file.name.toStdString();
        EXPECT_FALSE(QImage(file.filePath).isNull()) << file.filePath.toStdString();
      }
    }
  }
}

TEST_F(ShippedExtras, EachTextureLaysItsPicturesStructureOverThePhoto) {
  constexpr int32_t kSide = 256;
  const std::vector<float> plain = Render(kSide, kSide, 0.4f, nullptr, {});
  const std::vector<Item> all = items(textures);
  ASSERT_GE(all.size(), 5u);
  for (const Item& item : all) {
    SCOPED_TRACE((item.category + "/" + item.name).toStdString());
    const std::vector<float> textured = Render(kSide, kSide, 0.4f, "bundle_textures", [&](ZRCoreStackItem* filter) {
      SetText(filter, CFSTR(ZRPARAM_TexturizerCategoryName), item.category);
      SetText(filter, CFSTR(ZRPARAM_TexturizerTextureName), item.name);
      // One repeat of the texture over the whole photo.
      filter->setParamFloat(CFSTR(ZRPARAM_TexturizerScale), 1.0f);
    });
    ASSERT_EQ(plain.size(), textured.size());
    ASSERT_NE(plain, textured);
    // Over an even grey the blend follows the picture: the change of each pixel goes with
    // the picture's luminosity where the filter samples it.
    const QImage picture = QImage(item.file).convertToFormat(QImage::Format_RGB888);
    ASSERT_FALSE(picture.isNull());
    double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
    const int64_t n = int64_t{kSide} * kSide;
    for (int32_t y = 0; y < kSide; ++y)
      for (int32_t x = 0; x < kSide; ++x) {
        const QRgb t = picture.pixel(int((x + 0.5) / kSide * picture.width()), int((y + 0.5) / kSide * picture.height()));
        const double a = 0.3 * qRed(t) + 0.59 * qGreen(t) + 0.11 * qBlue(t);
        const double b = Luminosity(&textured[(size_t(y) * kSide + x) * 3]) - Luminosity(&plain[(size_t(y) * kSide + x) * 3]);
        sa += a, sb += b, saa += a * a, sbb += b * b, sab += a * b;
      }
    const double cov = sab / n - (sa / n) * (sb / n);
    const double correlation = cov / std::sqrt((saa / n - (sa / n) * (sa / n)) * (sbb / n - (sb / n) * (sb / n)));
    EXPECT_GT(correlation, 0.9);
  }
}

TEST_F(ShippedExtras, EachBorderCoversTheEdgesAndLeavesTheMiddle) {
  constexpr int32_t kWidth = 300, kHeight = 200;
  const std::vector<float> plain = Render(kWidth, kHeight, 0.5f, nullptr, {});
  const std::vector<Item> all = items(borders);
  ASSERT_GE(all.size(), 3u);
  for (const Item& item : all) {
    SCOPED_TRACE((item.category + "/" + item.name).toStdString());
    const std::vector<float> framed = Render(kWidth, kHeight, 0.5f, "bundle_borders", [&](ZRCoreStackItem* filter) {
      SetText(filter, CFSTR(ZRPARAM_BordersCategory), item.category);
      SetText(filter, CFSTR(ZRPARAM_BordersName), item.name);
    });
    ASSERT_EQ(plain.size(), framed.size());
    double edge = 0;
    int64_t edgePixels = 0;
    bool middleKept = true;
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x) {
        const size_t at = (size_t(y) * kWidth + x) * 3;
        if (x < 3 || y < 2 || x >= kWidth - 3 || y >= kHeight - 2) {
          for (int c = 0; c < 3; ++c) edge += std::fabs(framed[at + c] - plain[at + c]) / 3;
          ++edgePixels;
        }
        if (x >= kWidth * 3 / 10 && x < kWidth * 7 / 10 && y >= kHeight * 3 / 10 && y < kHeight * 7 / 10)
          for (int c = 0; c < 3; ++c) middleKept = middleKept && framed[at + c] == plain[at + c];
      }
    EXPECT_GT(edge / double(edgePixels), 0.15) << "the border does not cover the edges";
    EXPECT_TRUE(middleKept) << "the border reaches into the middle of the photo";
  }
}

}  // namespace
