// The module's message texts, its folders and the shared helpers: typed dictionary access,
// rectangles and mip levels.
#include "SettingsTestSupport.h"

#include <ResizeSettings/VTBaseUtils.h>
#include <ResizeSettings/VTFolders.h>
#include <ResizeSettings/VTStrings.h>

#include <filesystem>

namespace {

// A number without a text of its own, here 0 and 1002, gets the generic sentence with the number
// quoted in it, and two numbers may share one text.
TEST(StringsTest, NumberedTexts) {
  const VTStrings& strings = VTStrings::instance();
  EXPECT_EQ("The maximum scaling amount has been exceeded.", strings.GetString(4065).toStdString());
  EXPECT_EQ("Recently Used", strings.GetString(1301).toStdString());
  EXPECT_EQ(strings.GetString(1301), strings.GetString(1302));
  EXPECT_EQ(strings.GetString(4071), strings.GetString(4072));
  EXPECT_EQ("Unknown error occurred '0'.", strings.GetString(0).toStdString());
  EXPECT_EQ("Unknown error occurred '1002'.", strings.GetString(1002).toStdString());
  // Compares addresses, so a second call has to hand back the same table and not an equal copy.
  EXPECT_EQ(&strings, &VTStrings::instance());
}

TEST(FoldersTest, ThePresetsFolderIsMadeOnFirstUse) {
  PrivateDataHome dataHome;
  std::string support;
  GetApplicationSupportFolderPath(support);
  ASSERT_FALSE(support.empty());
  // Has to run before GetPresetFolderPath, which creates the folder; asking for the support folder
  // alone must not.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(support) / "Presets"));
  std::string presets;
  GetPresetFolderPath(presets);
  EXPECT_EQ(support + "/Presets", presets);
  EXPECT_TRUE(std::filesystem::is_directory(presets));
  // A search from the end that starts at position 0 can match only at the very beginning, so 0
  // means the path starts with the data home.
  EXPECT_EQ(0u, presets.rfind(dataHome.path(), 0)) << "in the user's data folder: " << presets;
}

TEST(HelpersTest, MipLevelsOfMagnifications) {
  struct Case {
    float magnification;
    int level;
  };
  // The levels of positive magnifications are minus the base-2 logarithm rounded down: 0.3 gives
  // 1.74 and so 1, 3.0 gives -1.58 and so -2. Zero and negative values have no logarithm and get
  // the fixed answers 160 and 0.
  const Case cases[] = {{1.0f, 0}, {0.5f, 1}, {0.3f, 1}, {0.125f, 3}, {2.0f, -1}, {3.0f, -2}, {0.0f, 160}, {-1.0f, 0}};
  for (const Case& c : cases) EXPECT_EQ(c.level, VTBaseUtils::magToLevel(c.magnification)) << c.magnification;
}

TEST(HelpersTest, RectanglesAndTypedDictionaryValues) {
  // The right edge is 2147483000 + 1000 = 2147484000, above the 32-bit maximum of 2147483647, so
  // it has to be held in a wider type.
  const VTRect r = VTBaseUtils::ZRRect2VRect(ZRRect{2147483000, 10, 1000, 20});
  EXPECT_EQ(10, r.top);
  EXPECT_EQ(30, r.bottom);
  EXPECT_EQ(int64_t(2147484000), r.right) << "no edge wraps";

  Dict d;
  d.real(CFSTR("real"), 2.5).integer(CFSTR("integer"), 3).boolean(CFSTR("flag"), true).string(CFSTR("text"), "x");
  // The getters do not convert between types: a real asked for as an integer gives the fallback
  // -1, not 2.
  EXPECT_EQ(-1, VTBaseUtils::CFDictionaryGetInteger(d.get(), CFSTR("real"), -1));
  EXPECT_EQ(3, VTBaseUtils::CFDictionaryGetInteger(d.get(), CFSTR("integer"), -1));
  EXPECT_EQ(-1.0, VTBaseUtils::CFDictionaryGetReal(d.get(), CFSTR("integer"), -1));
  EXPECT_EQ(2.5, VTBaseUtils::CFDictionaryGetReal(d.get(), CFSTR("real"), -1));
  EXPECT_FALSE(VTBaseUtils::CFDictionaryGetBoolean(d.get(), CFSTR("integer"), false));
  EXPECT_TRUE(VTBaseUtils::CFDictionaryGetBoolean(d.get(), CFSTR("flag"), false));
  EXPECT_EQ(-1, VTBaseUtils::CFDictionaryGetInteger(d.get(), CFSTR("text"), -1));
  // Adding writes the new value over an old one.
  ASSERT_NE(nullptr, VTBaseUtils::CFDictionaryAddInteger(d.get(), CFSTR("integer"), 9));
  EXPECT_EQ(9, VTBaseUtils::CFDictionaryGetInteger(d.get(), CFSTR("integer"), -1));
  EXPECT_EQ(kCFBooleanFalse, VTBaseUtils::CFDictionaryAddBoolean(d.get(), CFSTR("flag"), false));
}

}  // namespace
