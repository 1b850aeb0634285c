// The proxy protocol's records and the checks on what a peer sends: key order and
// "written only when set", Load defaults, the tile grid, conversion flags, the proxy
// information file and hostile tile dictionaries.
#include <ProxyProtocol/CPluginInfo.h>
#include <ProxyProtocol/CProxyPluginAPI.h>
#include <ProxyProtocol/CRunInfo.h>
#include <ProxyProtocol/ProxyDictionary.h>
#include <ProxyProtocol/ProxyTiles.h>

#include <CoreFoundation/CFNumber.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string str(CFStringRef s) {
  // The two markers keep a null string and one that cannot be converted apart from each other and
  // from real text in a failure message.
  if (s == nullptr) return "<null>";
  char buffer[512];
  return CFStringGetCString(s, buffer, sizeof(buffer), kCFStringEncodingUTF8) ? buffer : "<?>";
}

std::vector<std::string> keysOf(CFDictionaryRef dict) {
  const CFIndex n = CFDictionaryGetCount(dict);
  std::vector<const void*> keys(static_cast<size_t>(n));
  // The keys are taken in the order the dictionary yields them. The order checks below therefore
  // need dictionaries that enumerate in insertion order, which CFDictionary in general does not
  // promise.
  CFDictionaryGetKeysAndValues(dict, keys.data(), nullptr);
  std::vector<std::string> out;
  for (const void* k : keys) out.push_back(str(static_cast<CFStringRef>(k)));
  return out;
}

TEST(RunInfoTest, KeyOrderAndOptionalKeys) {
  auto* record = new CRunInfo();
  // A new record writes these ten keys even though nothing was set. The scripting parameters,
  // module ID, smart filter ID and preset keys are absent until they have a value.
  CFDictionaryRef bare = record->GetInfoCopy();
  EXPECT_EQ((std::vector<std::string>{"plugins", "plugin_display_options", "plugin_result", "plugin_product_type",
                                      "save_doc", "stay_running", "selection_doc", "host_id", "is_smart_object",
                                      "host_supports_resize"}),
            keysOf(bare));
  CFRelease(bare);

  // The null path is left out of the entry rather than written empty, which is why the entry is
  // expected to hold only "plugin_id" and "plugin_type".
  ASSERT_EQ(0, record->AddPlugin(nullptr, CFSTR("com.x.resize"), 3));
  const UInt8 bytes[] = {1, 2, 3};
  CFDataRef params = CFDataCreate(kCFAllocatorDefault, bytes, 3);
  record->SetScriptingParams(params);
  // The test gives up its reference before GetInfoCopy writes the bytes, so the record has to keep
  // them alive itself.
  CFRelease(params);
  record->SetHBXPluginID(CFSTR("com.x.module"));
  record->SetSmartFilterID(CFSTR("sf"));
  record->SetPresetPath(CFSTR("/p/preset.vtp"));
  record->mPresetType = 2;
  // The executable name is a local field: it appears neither in the key list below nor in the
  // record loaded from this dictionary.
  record->SetExecName(CFSTR("local-only"));
  CFDictionaryRef full = record->GetInfoCopy();
  EXPECT_EQ((std::vector<std::string>{"plugins", "plugin_scripting_params", "plugin_display_options", "plugin_result",
                                      "plugin_product_type", "save_doc", "stay_running", "selection_doc", "host_id",
                                      "is_smart_object", "host_supports_resize", "hbx_plugin_id", "smart_filter_id",
                                      "preset_path", "preset_type"}),
            keysOf(full));
  // The array is borrowed from the dictionary and is valid only until "full" is released, so it
  // must not be released here.
  auto plugins = static_cast<CFArrayRef>(CFDictionaryGetValue(full, CFSTR("plugins")));
  ASSERT_EQ(1, CFArrayGetCount(plugins));
  EXPECT_EQ((std::vector<std::string>{"plugin_id", "plugin_type"}),
            keysOf(static_cast<CFDictionaryRef>(CFArrayGetValueAtIndex(plugins, 0))));

  // Round trip: transmitted fields equal, local fields unset.
  auto* copy = new CRunInfo();
  copy->Load(full);
  EXPECT_EQ("com.x.module", str(copy->GetHBXPluginID()));
  EXPECT_EQ("/p/preset.vtp", str(copy->GetPresetPath()));
  EXPECT_EQ(2, copy->mPresetType);
  EXPECT_EQ(1, copy->mSaveDoc);
  EXPECT_EQ(3, CFDataGetLength(copy->GetScriptingParams()));
  EXPECT_EQ(nullptr, copy->GetExecName());
  ASSERT_NE(nullptr, copy->GetPluginToRun());
  EXPECT_EQ(3, copy->GetPluginToRun()->GetType());
  // Loading again appends the entries after the ones held.
  copy->Load(full);
  // The first Load brought one entry and the second adds the same one again, 1 + 1 = 2. Unlike the
  // single fields, the list is not replaced, so a reused record keeps its old entries.
  EXPECT_EQ(2, copy->GetPluginCount());
  CFRelease(full);
  copy->Release();
  record->Release();
}

TEST(RunInfoTest, LoadDefaultsAndMissingKeys) {
  auto* record = new CRunInfo();
  EXPECT_EQ(nullptr, record->GetPluginToRun());
  // A value is set beforehand so that the null expected after Load proves the field was cleared
  // and not merely never filled.
  record->SetHBXPluginID(CFSTR("before"));
  CFMutableDictionaryRef dict = proxydict::CreateMutable();
  CFMutableArrayRef plugins = CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks);
  // An entry of the wrong type is skipped and does not spoil the load: the later keys are still
  // read, and no plug-in to run results.
  CFArrayAppendValue(plugins, CFSTR("not a dictionary"));
  CFDictionarySetValue(dict, CFSTR("plugins"), plugins);
  CFRelease(plugins);
  // A negative number checks that the sign survives the trip through the dictionary.
  proxydict::SetInt(dict, CFSTR("plugin_result"), -128);
  CFDictionarySetValue(dict, CFSTR("host_id"), CFSTR("seven"));  // wrong type: reads 0
  record->Load(dict);
  CFRelease(dict);
  // A new record has 1 here, as the round trip above shows, but a missing key reads as 0. Load
  // does not fall back to the values of a new record.
  EXPECT_EQ(0, record->mSaveDoc);
  EXPECT_EQ(0, record->mHostSupportsResize);
  EXPECT_EQ(0, record->mPresetType);
  EXPECT_EQ(0, record->mHostID);
  EXPECT_EQ(-128, record->mPluginResult);
  EXPECT_EQ(nullptr, record->GetHBXPluginID());  // a missing key clears the field
  EXPECT_EQ(nullptr, record->GetPluginToRun());
  record->Release();
}

TEST(RunInfoTest, ProductNamesAndProxyInfoFile) {
  auto* record = new CRunInfo();
  struct Case {
    int32_t type;
    const char* name;
  };
  // Types 0 and 42 have no name of their own and share the fallback "Unknown".
  for (const Case& c : {Case{1, "Cutora"}, Case{2, "Edgery"}, Case{3, "Test Plugin"}, Case{0, "Unknown"}, Case{42, "Unknown"}}) {
    record->mProductType = c.type;
    CFStringRef name = record->GetProductName();
    EXPECT_EQ(c.name, str(name));
    // The name is owned by the caller for each type, the fallback included, so it is released on
    // every pass.
    CFRelease(name);
  }
  record->mProductType = 8;
  EXPECT_NE(nullptr, record->GetProduct());

  const char file[] =
      "<plist version=\"1.0\"><dict><key>appdata_folder_name</key><string>Corvane Lumex 2017</string>"
      "<key>exec_name_mac</key><string>corvane-lumex</string><key>hbxpluginid_key</key><string>com.m.r</string>"
      "</dict></plist>";
  // sizeof counts the terminating zero of the literal; the minus one keeps it out of the property
  // list data.
  CFDataRef bytes = CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(file), sizeof(file) - 1);
  // The file has no key for this field, so the value set here must still be there after
  // LoadAppInfo. That differs from Load, where a missing key clears the field.
  record->SetSmartFilterID(CFSTR("kept"));
  ASSERT_EQ(0, record->LoadAppInfo(bytes));
  CFRelease(bytes);
  EXPECT_EQ("Corvane Lumex 2017", str(record->GetUserAppDataFolderName()));
  EXPECT_EQ("corvane-lumex", str(record->GetExecName()));
  EXPECT_EQ("com.m.r", str(record->GetHBXPluginID()));
  EXPECT_EQ("kept", str(record->GetSmartFilterID()));  // only present keys change a field
  CFDataRef garbage = CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8*>("xx"), 2);
  EXPECT_EQ(-1, record->LoadAppInfo(garbage));
  CFRelease(garbage);
  // The failed call left the name from the first file in place, so a bad file does not wipe what
  // was already known.
  EXPECT_EQ("corvane-lumex", str(record->GetExecName()));
  record->Release();
}

TEST(ProxyTilesTest, GridOrderClippingAndHostileSizes) {
  std::vector<ProxyTileRect> tiles;
  // The width splits into 512 + 512 + 6 and the height into 512 + 188, which gives 3 x 2 = 6
  // tiles. The last column and row are clipped to the image instead of reaching past it.
  ASSERT_EQ(0, ProxyTileGrid(1030, 700, 512, 512, tiles));
  ASSERT_EQ(6u, tiles.size());
  const int widths[] = {512, 512, 6, 512, 512, 6};
  const int heights[] = {512, 512, 512, 188, 188, 188};
  for (size_t i = 0; i < tiles.size(); ++i) {
    EXPECT_EQ(widths[i], tiles[i].width) << i;
    EXPECT_EQ(heights[i], tiles[i].height) << i;
  }
  // Tiles run left to right, then down: index 2 is the end of the first row at x = 1024, and index
  // 3 starts the second row at y = 512.
  EXPECT_EQ(1024, tiles[2].x);
  EXPECT_EQ(512, tiles[3].y);
  // An empty image is no error. It yields no tiles, and the six from the call before are removed
  // from the vector.
  ASSERT_EQ(0, ProxyTileGrid(0, 700, 512, 512, tiles));
  EXPECT_TRUE(tiles.empty());
  // A tile side of 0 could never advance the walk, so it is rejected with 1005, as are a side
  // above the limit and a negative image size.
  EXPECT_EQ(1005, ProxyTileGrid(10, 10, 0, 512, tiles));
  EXPECT_EQ(1005, ProxyTileGrid(10, 10, 512, kProxyMaxTileSide + 1, tiles));
  EXPECT_EQ(1005, ProxyTileGrid(-1, 10, 512, 512, tiles));
  // The largest image with the smallest tile still ends (no overflow of the walk).
  ASSERT_EQ(0, ProxyTileGrid(INT32_MAX, 1, kProxyMaxTileSide, 1, tiles));
  // The last tile ends exactly at the image's edge: its width is whatever remains from its x up to
  // INT32_MAX.
  EXPECT_EQ(INT32_MAX - tiles.back().x, tiles.back().width);
}

TEST(ProxyTilesTest, ConversionFlags) {
  // Load and save set different bits. For the first argument 2 load has the higher bit (32 against
  // 16), for 1 the lower (1 against 2), so neither pair can be derived from the other by a shift.
  // Other values, such as 0 and 3, set nothing.
  EXPECT_EQ(32u, ProxyConversionFlags(2, kProxyOperationLoad));
  EXPECT_EQ(16u, ProxyConversionFlags(2, kProxyOperationSave));
  EXPECT_EQ(1u, ProxyConversionFlags(1, kProxyOperationLoad));
  EXPECT_EQ(2u, ProxyConversionFlags(1, kProxyOperationSave));
  EXPECT_EQ(0u, ProxyConversionFlags(0, kProxyOperationLoad));
  EXPECT_EQ(0u, ProxyConversionFlags(3, kProxyOperationSave));
}

// A tile dictionary as a peer would send it.
CFMutableDictionaryRef tileDict(int32_t x, int32_t y, int32_t w, int32_t h, int32_t depth, int32_t colBytes,
                                int32_t rowBytes, CFIndex rawBytes) {
  CFMutableDictionaryRef dict = proxydict::CreateMutable();
  proxydict::SetInt(dict, CFSTR("tile_x"), x);
  proxydict::SetInt(dict, CFSTR("tile_y"), y);
  proxydict::SetInt(dict, CFSTR("tile_width"), w);
  proxydict::SetInt(dict, CFSTR("tile_height"), h);
  proxydict::SetInt(dict, CFSTR("depth"), depth);
  proxydict::SetInt(dict, CFSTR("colbytes"), colBytes);
  proxydict::SetInt(dict, CFSTR("rowbytes"), rowBytes);
  // The amount of pixel data is a separate argument and not computed from the row size and height,
  // so a case can state one size and deliver another. The caller owns the returned dictionary.
  std::vector<UInt8> raw(static_cast<size_t>(rawBytes), 7);
  CFDataRef data = CFDataCreate(kCFAllocatorDefault, raw.data(), rawBytes);
  CFDictionarySetValue(dict, CFSTR("raw"), data);
  CFRelease(data);
  return dict;
}

TEST(ProxyPluginAPITest, HostileTileRepliesAreRefused) {
  const ZRRect wanted{512, 0, 6, 188};
  struct Case {
    const char* what;
    CFMutableDictionaryRef dict;
    int32_t result;
  };
  // The first case is consistent: 6 pixels x 4 bytes = 24 per row, and 24 x 188 = 4512 bytes. Each
  // other case breaks a rule. With 187 rows only 4488 bytes arrive; a row of 20 matches its own
  // data but not 6 x 4; and a valid tile at x = 0 is still refused because x = 512 was asked for.
  const Case cases[] = {
      {"well formed", tileDict(512, 0, 6, 188, 8, 4, 24, 24 * 188), 0},
      {"raw shorter than stated", tileDict(512, 0, 6, 188, 8, 4, 24, 24 * 187), 1006},
      {"rowbytes not width times colbytes", tileDict(512, 0, 6, 188, 8, 4, 20, 20 * 188), 1006},
      {"zero width", tileDict(512, 0, 0, 188, 8, 4, 0, 0), 1006},
      {"another rectangle", tileDict(0, 0, 6, 188, 8, 4, 24, 24 * 188), 1006},
      {"odd depth", tileDict(512, 0, 6, 188, 12, 4, 24, 24 * 188), 1006},
  };
  for (const Case& c : cases) {
    __ZRTile* tile = nullptr;
    EXPECT_EQ(c.result, CProxyPluginAPI::TileFromReply(c.dict, wanted, tile)) << c.what;
    // A tile is handed out exactly when the result is 0, so a caller has nothing to release after
    // a refusal.
    EXPECT_EQ(c.result == 0, tile != nullptr) << c.what;
    if (tile != nullptr) ZRTileRelease(tile);
    CFRelease(c.dict);
  }
  __ZRTile* tile = nullptr;
  // No reply at all gives -1, which keeps it apart from 1006 for a reply whose content is wrong.
  EXPECT_EQ(-1, CProxyPluginAPI::TileFromReply(nullptr, wanted, tile));
}

TEST(PluginInfoTest, PathFromStringAndClearing) {
  CPluginInfo* info = CPluginInfo::Create(nullptr, nullptr, 3);
  info->SetPath(CFSTR("file:///opt/plugins/KestinResize.hbxplugin"));
  ASSERT_NE(nullptr, info->GetPath());
  // The entry was created without an ID, so only the path and the type are written.
  CFDictionaryRef dict = info->GetInfoCopy();
  EXPECT_EQ((std::vector<std::string>{"plugin_path", "plugin_type"}), keysOf(dict));
  auto* back = new CPluginInfo();
  back->Load(dict);
  // The path is held as a URL but travels as text; the full string, scheme included, has to come
  // back unchanged.
  EXPECT_EQ("file:///opt/plugins/KestinResize.hbxplugin", str(CFURLGetString(back->GetPath())));
  CFRelease(dict);
  // The cast states that the string form of SetPath is meant, and a null string clears the path
  // set before.
  info->SetPath(static_cast<CFStringRef>(nullptr));
  EXPECT_EQ(nullptr, info->GetPath());
  back->Release();
  info->Release();
}

}  // namespace
