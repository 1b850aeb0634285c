// The factory styles the program ships, read by the real settings service from the
// folder the build wrote: every style of every pane's table is there, in its module's
// category, and applied to a photo as a pane applies it (its stored data loaded into the
// pane's bundle) it moves the photo the way its name says, measured against the same photo
// with the pane's own neutral values. A border or texture style draws the picture it names
// from the extras the program ships.
#include "EditCommandsTestSupport.h"
#include "KLAssetMgr.h"
#include "LayerTestSupport.h"
#include "PCModel.h"
#include "PCStackCtrlr.h"
#include "ZRCoreStackBundleColorTone.h"
#include "ZRTestPaths.h"

#include <ZRCore/CBaseProductConstants.h>
#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackGroup.h>
#include <ZRQtNd/ZRNDPresetCategory.h>
#include <ZRQtNd/ZRNDPresetWrapper.h>
#include <ZRQtNd/ZRNDService.h>
#include <ZRQtNd/ZRNDServiceInitParams.h>
#include <ZRQtBase/ZRQtPath.h>

#include <CoreFoundation/CFPropertyList.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

namespace {

using edittest::Ref;

// The region corners below are literals in these pixels (36, 60, 84, 110, 80), so another size
// needs new regions. The stack is made at the same size, which lets styled and neutral photos be
// compared pixel by pixel.
constexpr int kWidth = 160, kHeight = 120;
// How far a measure must move to count: a step a photographer can see.
constexpr double kVisible = 0.004;

struct Pixels {
  // Rows run from the top, with the three channels of a pixel side by side: at(2, 1, 0) reads
  // index (1 * 160 + 2) * 3 = 486. Nothing checks the range, so x, y and c must lie inside the
  // photo.
  std::vector<float> rgb;  // kWidth × kHeight × 3
  float at(int x, int y, int c) const { return rgb[(static_cast<size_t>(y) * kWidth + x) * 3 + c]; }
};

// Regions of the test photo, each a colour a style may aim at.
struct Region {
  // x1 and y1 are exclusive, so neighbouring regions can share a border value without sharing a
  // pixel: the sky is rows 0 to 35 and the foliage begins at row 36.
  int x0, y0, x1, y1;
};
// These five regions do not overlap. The bottom right, x 80 to 159 and y 84 to 119, has no name:
// it holds the grey ramp, which counts in the measures of the whole photo.
constexpr Region kSky{0, 0, kWidth, 36};
constexpr Region kFoliage{0, 36, 60, 84};
constexpr Region kRed{60, 36, 110, 84};
constexpr Region kSkin{110, 36, kWidth, 84};
constexpr Region kShadows{0, 84, 80, kHeight};
constexpr Region kWhole{0, 0, kWidth, kHeight};
// The middle half across and down, which a border leaves as it was.
constexpr Region kMiddle{kWidth / 4, kHeight / 4, kWidth * 3 / 4, kHeight * 3 / 4};

// A photo with a sky, foliage, red, skin, deep shadows and a grey ramp, each with a fine
// grain, so that tone, colour, detail and noise all have something to act on.
__ZRImage* makePhoto() {
  std::vector<float> pixels(static_cast<size_t>(kWidth) * kHeight * 3);
  // A fixed seed gives the same grain on every run, so a measure that comes close to its threshold
  // does not pass one time and fail the next.
  uint32_t seed = 12345;
  auto grain = [&seed] {
    // The unsigned arithmetic wraps by definition. Sixteen bits above the lowest eight are scaled
    // to 0..1, then centred, so the grain lies between -0.03 and +0.03.
    seed = seed * 1664525u + 1013904223u;
    return (float((seed >> 8) & 0xffff) / 65535.0f - 0.5f) * 0.06f;
  };
  auto in = [](const Region& r, int x, int y) { return x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1; };
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      float c[3];
      if (in(kSky, x, y)) {
        // Red and green rise towards the horizon while blue stays at 0.85, so the sky loses colour
        // downwards: red goes from 0.30 in row 0 to about 0.54 in row 35.
        const float t = float(y) / kSky.y1;
        c[0] = 0.30f + 0.25f * t, c[1] = 0.50f + 0.2f * t, c[2] = 0.85f;
      } else if (in(kFoliage, x, y)) {
        c[0] = 0.20f, c[1] = 0.55f, c[2] = 0.18f;
      } else if (in(kRed, x, y)) {
        c[0] = 0.80f, c[1] = 0.30f, c[2] = 0.15f;
      } else if (in(kSkin, x, y)) {
        c[0] = 0.85f, c[1] = 0.62f, c[2] = 0.50f;
      } else if (in(kShadows, x, y)) {
        // Neutral grey from 0.08 at the left to about 0.18 at x = 79: dark, yet far enough from
        // black that the grain is not cut off.
        c[0] = c[1] = c[2] = 0.08f + 0.1f * float(x) / kShadows.x1;
      } else {
        // The grey ramp covers x 80 to 159 and climbs from 0.2 to about 0.79, giving tone changes
        // a range of mid-tones without colour.
        c[0] = c[1] = c[2] = 0.2f + 0.6f * float(x - 80) / 80.0f;
      }
      // One grain value goes to all three channels of a pixel, so it varies the brightness and
      // leaves the difference between channels alone. A saturation measure therefore does not pick
      // up the grain of the unstyled photo.
      const float g = grain();
      for (int i = 0; i < 3; ++i) pixels[(static_cast<size_t>(y) * kWidth + x) * 3 + i] = std::clamp(c[i] + g, 0.0f, 1.0f);
    }
  __ZRImage* image = nullptr;
  EXPECT_EQ(0, ZRImageCreateWithParams2(ZRRect{0, 0, kWidth, kHeight}, 32, 3, kZRColorSpaceRGB, 0, kZRImageDataSourceTiled,
                                        &image));
  // The last argument is the length of a row in bytes: 160 pixels of 3 floats of 4 bytes, 1920.
  // The image returned belongs to the caller, and the fixture releases it in TearDown.
  EXPECT_EQ(0, ZRImageWrite(image, ZRRect{0, 0, kWidth, kHeight}, 0, 2, pixels.data(), kWidth * 3 * 4));
  return image;
}

// Averages f over the pixels of a region, f getting red, green and blue. An empty region gives 0
// instead of a division by zero.
double mean(const Pixels& p, const Region& r, const std::function<double(float, float, float)>& f) {
  double sum = 0;
  int n = 0;
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x, ++n) sum += f(p.at(x, y, 0), p.at(x, y, 1), p.at(x, y, 2));
  return n ? sum / n : 0;
}
// The weights add up to 1, so a grey of 0.5 has luminance 0.5; the foliage colour (0.20, 0.55,
// 0.18) comes to about 0.40.
double luma(float r, float g, float b) { return 0.299 * r + 0.587 * g + 0.114 * b; }
// The spread between the strongest and the weakest channel: 0 for any grey, 0.37 for the foliage
// colour.
double chroma(float r, float g, float b) { return std::max({r, g, b}) - std::min({r, g, b}); }

// The fine detail of a region: the mean size of the luminance's second differences.
double detail(const Pixels& p, const Region& r) {
  double sum = 0;
  int n = 0;
  auto l = [&](int x, int y) { return luma(p.at(x, y, 0), p.at(x, y, 1), p.at(x, y, 2)); };
  // Every pixel is compared with its four neighbours, so the outermost rows and columns of the
  // photo are left out. A flat area or an even ramp adds nothing; a lone pixel 0.01 brighter adds
  // 0.04 at itself and 0.01 at each neighbour.
  for (int y = std::max(1, r.y0); y < std::min(kHeight - 1, r.y1); ++y)
    for (int x = std::max(1, r.x0); x < std::min(kWidth - 1, r.x1); ++x, ++n)
      sum += std::abs(4 * l(x, y) - l(x - 1, y) - l(x + 1, y) - l(x, y - 1) - l(x, y + 1));
  return n ? sum / n : 0;
}

// The standard deviation of the luminance over the whole photo. Brightening every pixel by the
// same amount leaves it unchanged, which keeps it apart from the luminance measure.
double contrast(const Pixels& p) {
  const double m = mean(p, kWhole, luma);
  return std::sqrt(mean(p, kWhole, [m](float r, float g, float b) { return std::pow(luma(r, g, b) - m, 2); }));
}

// The mean absolute change per channel, hence the division by 3 * n. It is never negative, and
// changes in opposite directions do not cancel as they would in a difference of means.
double difference(const Pixels& a, const Pixels& b, const Region& r) {
  double sum = 0;
  int n = 0;
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x, ++n)
      for (int c = 0; c < 3; ++c) sum += std::abs(a.at(x, y, c) - b.at(x, y, c));
  return n ? sum / (3 * n) : 0;
}

// Each of the four 8-pixel strips weighs the same, though the top and bottom ones hold 1280 pixels
// and the side ones 960. The corners belong to two strips and count in both.
double frameDifference(const Pixels& a, const Pixels& b) {
  const int t = 8;
  return (difference(a, b, {0, 0, kWidth, t}) + difference(a, b, {0, kHeight - t, kWidth, kHeight}) +
          difference(a, b, {0, 0, t, kHeight}) + difference(a, b, {kWidth - t, 0, kWidth, kHeight})) / 4;
}

// The measures a table's "look" names, each of the styled photo against the neutral one:
// how much it moved (positive: more of it).
using Measure = std::function<double(const Pixels& styled, const Pixels& neutral)>;
// Turns a measure of one photo into the signed change from neutral to styled. The lambda copies f,
// because it outlives the argument it was made from.
Measure delta(const std::function<double(const Pixels&)>& f) {
  return [f](const Pixels& s, const Pixels& n) { return f(s) - f(n); };
}
// Built on the first call and shared afterwards. The keys are the words the tables use under
// "look", so renaming one here makes its styles fail with "no measure". "changed" and "unchanged"
// compute the same number; the sign in the table decides which way it is judged.
const std::map<QString, Measure>& measures() {
  static const std::map<QString, Measure> all = {
      {"luminance", delta([](const Pixels& p) { return mean(p, kWhole, luma); })},
      {"warmth", delta([](const Pixels& p) { return mean(p, kWhole, [](float r, float, float b) { return r - b; }); })},
      {"saturation", delta([](const Pixels& p) { return mean(p, kWhole, chroma); })},
      {"contrast", delta(contrast)},
      {"detail", delta([](const Pixels& p) { return detail(p, kWhole); })},
      {"noise", delta([](const Pixels& p) { return detail(p, kSkin) + detail(p, kSky); })},
      {"skin_detail", delta([](const Pixels& p) { return detail(p, kSkin); })},
      // Grey: a photo without colour (what is left of it under a visible step).
      {"grey", [](const Pixels& s, const Pixels&) { return 2 * kVisible - mean(s, kWhole, chroma); }},
      {"sky_noise", delta([](const Pixels& p) { return detail(p, kSky); })},
      {"shadow_noise", delta([](const Pixels& p) { return detail(p, kShadows); })},
      {"green_brightness", delta([](const Pixels& p) { return mean(p, kFoliage, luma); })},
      {"red_brightness", delta([](const Pixels& p) { return mean(p, kRed, luma); })},
      {"blue_brightness", delta([](const Pixels& p) { return mean(p, kSky, luma); })},
      {"redness", delta([](const Pixels& p) { return mean(p, kWhole, [](float r, float g, float b) { return r - (g + b) / 2; }); })},
      {"greenness", delta([](const Pixels& p) { return mean(p, kWhole, [](float r, float g, float b) { return g - (r + b) / 2; }); })},
      {"blueness", delta([](const Pixels& p) { return mean(p, kWhole, [](float r, float g, float b) { return b - (r + g) / 2; }); })},
      {"yellowness", delta([](const Pixels& p) { return mean(p, kWhole, [](float r, float g, float b) { return (r + g) / 2 - b; }); })},
      {"shadow_blueness",
       delta([](const Pixels& p) { return mean(p, kShadows, [](float r, float g, float b) { return b - (r + g) / 2; }); })},
      {"green_saturation", delta([](const Pixels& p) { return mean(p, kFoliage, chroma); })},
      {"red_saturation", delta([](const Pixels& p) { return mean(p, kRed, chroma); })},
      {"blue_saturation", delta([](const Pixels& p) { return mean(p, kSky, chroma); })},
      {"corner_luminance", delta([](const Pixels& p) {
         // Whole-number division makes each corner 26 x 20 pixels, and the four corner means weigh
         // the same.
         const int w = kWidth / 6, h = kHeight / 6;
         return (mean(p, {0, 0, w, h}, luma) + mean(p, {kWidth - w, 0, kWidth, h}, luma) +
                 mean(p, {0, kHeight - h, w, kHeight}, luma) + mean(p, {kWidth - w, kHeight - h, kWidth, kHeight}, luma)) / 4;
       })},
      {"top_luminance", delta([](const Pixels& p) { return mean(p, {0, 0, kWidth, kHeight / 4}, luma); })},
      {"top_warmth", delta([](const Pixels& p) {
         // The warmth of the top quarter less that of the bottom quarter, so warming the whole
         // photo evenly cancels out and only a graduated change shows.
         return mean(p, {0, 0, kWidth, kHeight / 4}, [](float r, float, float b) { return r - b; }) -
                mean(p, {0, kHeight * 3 / 4, kWidth, kHeight}, [](float r, float, float b) { return r - b; });
       })},
      {"edge_change", [](const Pixels& s, const Pixels& n) { return frameDifference(s, n); }},
      {"middle_change", [](const Pixels& s, const Pixels& n) { return difference(s, n, kMiddle); }},
      {"changed", [](const Pixels& s, const Pixels& n) { return difference(s, n, kWhole); }},
      {"unchanged", [](const Pixels& s, const Pixels& n) { return difference(s, n, kWhole); }},
  };
  return all;
}

struct ModuleOf {
  QString group;
  QString pluginID;
};
// Adjustment and effects share a plugin ID and differ only in the stack group their bundle goes
// into. Any name other than "develop" and "adjustment" is taken as effects.
ModuleOf moduleOf(const QString& name) {
  if (name == QLatin1String("develop")) return {PCModel::kGroupDevelop, pcbundle::qstring(kZRHBXPluginIDDevelop)};
  if (name == QLatin1String("adjustment")) return {PCModel::kGroupAdjustment, pcbundle::qstring(kZRHBXPluginIDKestinEffects)};
  return {PCModel::kGroupEffects, pcbundle::qstring(kZRHBXPluginIDKestinEffects)};
}

class FactoryStyles : public ::testing::Test {
 protected:
  void SetUp() override {
    edittest::RegisterStacks();
    ASSERT_TRUE(mStore.isValid());
    ZRNDServiceInitParams params;
    // The service keeps its data in a temporary folder of this test, so styles saved on the
    // machine cannot mix with the shipped ones. The folder is a member and is removed only after
    // TearDown has shut the service down.
    params.dataStoreFolder = ZRQtPath(mStore.path(), true);
    params.systemPresetsFolder = ZRQtPath(QString::fromUtf8(zrTestPath("KL_SYSTEM_PRESETS_DIR")), true);
    ASSERT_EQ(0, ZRNDService::startService(params));
    mService = ZRNDService::sharedInstance();
    ASSERT_NE(nullptr, mService);
    mPhoto = makePhoto();
    // The texture and border styles draw the pictures the program ships, found as the
    // program finds them at start-up.
    KLAssetMgr::sharedInstance()->installFilterPictures();
  }
  void TearDown() override {
    KLAssetMgr::sharedInstance()->removeFilterPictures();
    ZRImageRelease(mPhoto);
    ZRNDService::shutdownService();
  }

  // The photo rendered with a bundle of the class in the module's group, set from the
  // style's stored data (null: the bundle's neutral values).
  Pixels render(const QString& group, const QString& bundleClass, CFDictionaryRef style) {
    // A new stack for every render, so nothing set by one style carries over into the next or into
    // the neutral photo.
    Ref<PCStackCtrlr> stack = edittest::NewStack(kWidth, kHeight);
    stack->setBaseImage(mPhoto);
    ZRCoreStackBundle* bundle = nullptr;
    // The develop group may already hold a bundle of this class, and then that one takes the
    // style. A bundle is added only when none was found.
    if (group == PCModel::kGroupDevelop) bundle = stack->developGroup()->bundleWithClassID(bundleClass);
    if (!bundle) bundle = edittest::AddBundle(stack.get(), group, bundleClass);
    EXPECT_NE(nullptr, bundle) << bundleClass.toStdString();
    // An ASSERT cannot be used in a function that returns a value, so a missing bundle is recorded
    // by the EXPECT above and stepped over here.
    if (bundle && style) {
      EXPECT_EQ(0, bundle->reloadInfo(style)) << bundleClass.toStdString();
    }
    __ZRImage* image = nullptr;
    EXPECT_EQ(0, stack->createZRImage100(image));
    Pixels out;
    if (image) {
      std::vector<float> all = layertest::readAll(image);
      const int32_t planes = ZRImageGetNumPlanes(image);
      out.rgb.resize(static_cast<size_t>(kWidth) * kHeight * 3);
      // The rendered image may have more planes than the three kept here. With four, pixel 10 is
      // read from all[40] and written to rgb[30].
      for (size_t i = 0; i < static_cast<size_t>(kWidth) * kHeight; ++i)
        for (int c = 0; c < 3; ++c) out.rgb[i * 3 + c] = all[i * planes + c];
      ZRImageRelease(image);
    }
    return out;
  }

  QTemporaryDir mStore;
  ZRNDService* mService = nullptr;
  __ZRImage* mPhoto = nullptr;
};

QList<QJsonObject> tables() {
  QList<QJsonObject> out;
  const QDir folder(QString::fromUtf8(zrTestPath("KL_FACTORY_STYLE_TABLES")));
  // Sorting by name keeps the order of the failure messages the same from run to run.
  for (const QString& name : folder.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
    QFile file(folder.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    out << QJsonDocument::fromJson(file.readAll()).object();
  }
  return out;
}

// Goes from table to module to style to measure. Wrong styles are gathered in a list, so one run
// reports them all; only an error from the service itself ends the test at once.
TEST_F(FactoryStyles, EveryStyleShipsInItsModulesCategoryAndMovesThePhotoAsItsNameSays) {
  const QList<QJsonObject> all = tables();
  // Without a minimum, a wrong or empty tables folder would leave the loops nothing to do and the
  // test would pass.
  EXPECT_GE(all.size(), 25);
  QStringList failures;
  int checked = 0;
  for (const QJsonObject& table : all) {
    const QString type = table.value("category").toString();
    const QString bundleClass = table.value("bundle").toString();
    for (const QJsonValue& moduleName : table.value("modules").toArray()) {
      const ModuleOf module = moduleOf(moduleName.toString());
      const QString where = moduleName.toString() + "/" + type;
      ZRNDPresetCategory* category = nullptr;
      ASSERT_EQ(0, mService->getCategoryCopy(3, type, module.pluginID, category));
      if (!category) {
        failures << where + ": no category";
        continue;
      }
      // The styles are used after the iterator is released, so each takes a reference of its own,
      // given back at the end of the module's round.
      std::map<QString, ZRNDPresetWrapper*> shipped;
      IZRNDServicePresetIterator* iterator = nullptr;
      ASSERT_EQ(0, mService->presetsByCategoryCopy(category->uuid(), iterator));
      while (ZRNDPresetWrapper* style = iterator->next()) {
        style->AddRef();
        shipped[style->name()] = style;
      }
      iterator->Release();
      // One neutral render serves all styles of this table in this module, since they share the
      // bundle class and the group.
      const Pixels neutral = render(module.group, bundleClass, nullptr);
      // It fills up as the styles are worked through, so a "stronger_than" has an effect only if
      // it names a style that stands earlier in the same table. The first measure is the first by
      // key, as QJsonObject iterates in key order: "contrast" comes before "luminance" however the
      // file orders them.
      std::map<QString, double> moved;  // first measure of each style
      for (const QJsonValue& entry : table.value("styles").toArray()) {
        const QJsonObject style = entry.toObject();
        const QString name = style.value("name").toString();
        const QString what = where + " \"" + name + "\"";
        auto found = shipped.find(name);
        if (found == shipped.end()) {
          failures << what + ": not shipped";
          continue;
        }
        if (!found->second->factory()) failures << what + ": not a factory style";
        if (name == table.value("default").toString() && category->defaultPresetUUID() != found->second->uuid())
          failures << what + ": not the category's default";
        CFDataRef data = found->second->data();
        // The parsed list belongs to this code and is released on both ways out: when it is not a
        // dictionary, and after the render.
        CFPropertyListRef stored = data ? CFPropertyListCreateFromXMLData(nullptr, data, kCFPropertyListImmutable, nullptr) : nullptr;
        if (!stored || CFGetTypeID(stored) != CFDictionaryGetTypeID()) {
          failures << what + ": no style data";
          if (stored) CFRelease(stored);
          continue;
        }
        const Pixels styled = render(module.group, bundleClass, static_cast<CFDictionaryRef>(stored));
        CFRelease(stored);
        const QJsonObject look = style.value("look").toObject();
        for (auto it = look.begin(); it != look.end(); ++it) {
          // This key names another style, not a measure; it is dealt with after the loop, once
          // this style's own change is known.
          if (it.key() == QLatin1String("stronger_than")) continue;
          const auto measure = measures().find(it.key());
          if (measure == measures().end()) {
            failures << what + ": no measure " + it.key();
            continue;
          }
          const double change = measure->second(styled, neutral);
          if (!moved.count(name)) moved[name] = change;
          const QString sign = it.value().toString();
          // A "+" or "-" needs more than 0.004 in its direction; any other sign means the measure
          // must stay within 0.001. A change of 0.003 therefore fails all three: too small to be
          // seen, too large to count as none.
          const bool right = sign == "+" ? change > kVisible : sign == "-" ? change < -kVisible : std::abs(change) < 1e-3;
          if (!right) failures << what + QStringLiteral(": %1 moved %2, wanted %3").arg(it.key()).arg(change, 0, 'f', 4).arg(sign);
          ++checked;
        }
        const QString weaker = look.value("stronger_than").toString();
        // Sizes are compared without their sign, so a darkening of -0.03 is stronger than one of
        // -0.02. Equal strength is a failure too.
        if (!weaker.isEmpty() && moved.count(weaker) && std::abs(moved[name]) <= std::abs(moved[weaker]))
          failures << what + QStringLiteral(": no stronger than \"%1\" (%2 against %3)").arg(weaker).arg(moved[name]).arg(moved[weaker]);
      }
      for (auto& [name, style] : shipped) style->Release();
      category->Release();
    }
  }
  // Counts the measures actually compared, so tables that lose their "look" entries fail here
  // instead of passing with nothing checked.
  EXPECT_GT(checked, 90);
  EXPECT_TRUE(failures.isEmpty()) << failures.join("\n").toStdString();
}

}  // namespace
