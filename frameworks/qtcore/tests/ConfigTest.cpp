// The configuration model: the shipped description, values saved in the product's store,
// callbacks, and descriptions that do not fit.
#include <ZRQtBase/ZRConfig.h>

#include "QtTestPrinters.h"

#include <gtest/gtest.h>

#include <QSettings>

#include <string>
#include <vector>

namespace {

// Empties the settings store the model uses for a product key that the registry does not
// know.
void clearStore(const QString& key) {
  // The application name is the product key without its spaces, so "Config Persist" becomes
  // "ConfigPersist". It has to match the name the model uses, or the wrong store would be emptied.
  // remove() changes the string in place, hence the copy of the const key.
  QSettings store(QSettings::NativeFormat, QSettings::UserScope, "Mavrel", QString(key).remove(' '));
  store.clear();
  // Writes the emptied store out now, before a model opens the same one.
  store.sync();
}

TEST(Config, ShippedDescriptionHoldsTwelveBundlesAndThirtySixItems) {
  ZRConfig config;
  // With only a product key, initialize reads the shipped description. The tests use different
  // keys so that values saved by one do not reach another.
  ASSERT_EQ(0, config.initialize("Config Shipped"));
  struct BundleCase {
    const char* classID;
    const char* displayName;
    int32_t items;
  };
  // The order counts, because the loop compares entry i with bundleAtIndex(i). The item counts add
  // up to 36: 9+5+3+1+1+5+2+1+5+2+1+1.
  const BundleCase bundles[] = {
      {"core_context", "Core Context", 9},       {"core_image_compiler", "Core Image Compiler", 5},
      {"core_view", "Core View", 3},             {"core_view_controller", "Core View Controller", 1},
      {"core_image_utils", "Core Image Utilities", 1}, {"preview_service", "Preview Service", 5},
      {"explore_service", "Explore Service", 2}, {"image_cache_mgr", "Image Cache Mgr", 1},
      {"browse", "Browse", 5},                   {"folders_pane", "Folders Pane", 2},
      {"zr_image_format", "ZRImageFormat", 1},   {"core_stack", "ZRCoreStack", 1},
  };
  // This has to stop the test on a mismatch, as the loop uses twelve bundle pointers without a
  // null check.
  ASSERT_EQ(12u, config.bundleCount());
  int32_t total = 0;
  for (uint32_t i = 0; i < 12; ++i) {
    const ZRConfigBundle* bundle = config.bundleAtIndex(i);
    SCOPED_TRACE(bundles[i].classID);
    EXPECT_EQ(bundles[i].classID, bundle->classID().toStdString());
    EXPECT_EQ(bundles[i].displayName, bundle->displayName().toStdString());
    EXPECT_EQ(bundles[i].items, bundle->itemCount());
    total += bundle->itemCount();
  }
  EXPECT_EQ(36, total);
  EXPECT_EQ(nullptr, config.bundleAtIndex(12));

  // Defaults, as read by the parts that use them.
  struct BoolCase {
    const char* group;
    const char* key;
    bool value;
  };
  const BoolCase bools[] = {{"core_context", "hide_main_thread_traces", true},
                            {"core_image_compiler", "hide_main_thread_traces", true},
                            {"preview_service", "apply_preset", true},
                            {"browse", "grid_controller_logging", false},
                            {"core_stack", "preset_leak_test", false}};
  for (const BoolCase& c : bools) {
    SCOPED_TRACE(std::string(c.group) + "/" + c.key);
    // Starting from the opposite value means a lookup that returns 0 without writing the result
    // still fails.
    bool value = !c.value;
    EXPECT_EQ(0, config.valueBool(c.group, c.key, value));
    EXPECT_EQ(c.value, value);
  }
  int32_t cores = 0;
  EXPECT_EQ(0, config.valueInt("browse", "catalog_cores", cores));
  EXPECT_EQ(-1, cores);
  int32_t passes = 0;
  EXPECT_EQ(0, config.valueInt("core_image_utils", "core_scaling_passes", passes));
  EXPECT_EQ(2, passes);

  // Integer items carry their choices in menu order.
  const auto* catalogCores = static_cast<const ZRConfigItemInt*>(config.bundleWithClassID("browse")->itemWithName("catalog_cores"));
  // The static_cast above checks nothing, so the type is confirmed before choices() is called on
  // the item.
  ASSERT_EQ(ZRConfigItem::kValueTypeInt, catalogCores->valueType());
  ASSERT_EQ(14, catalogCores->choices().size());
  EXPECT_EQ("Half of Cores", catalogCores->choices().first().displayName);
  EXPECT_EQ(-1, catalogCores->choices().first().value);
  EXPECT_EQ("12", catalogCores->choices().last().displayName);
  EXPECT_EQ(12, catalogCores->choices().last().value);
  const auto* fileIO = static_cast<const ZRConfigItemInt*>(config.bundleWithClassID("zr_image_format")->itemAtIndex(0));
  ASSERT_EQ(2, fileIO->choices().size());
  // A choice's value is not its position in the list: the entry at index 1 stands for 2.
  EXPECT_EQ(2, fileIO->choices().at(1).value);
  EXPECT_EQ("File I/O Logging", fileIO->displayName());
}

TEST(Config, MissingAndMistypedKeysLeaveTheCallersDefault) {
  ZRConfig config;
  ASSERT_EQ(0, config.initialize("Config Lookups"));
  // Both start values, true here and 7 below, must survive the failed lookups, so callers can
  // preset a default and ignore the result code.
  bool flag = true;
  EXPECT_EQ(1016, config.valueBool("browse", "no_such_key", flag));
  // log_level does exist, but in folders_pane; a lookup stays inside the group it was given. A
  // missing group and a missing item both give 1016.
  EXPECT_EQ(1016, config.valueBool("no_such_group", "log_level", flag));
  // The item is found but holds another type, which gives 1025; an integer is not converted to a
  // bool, nor a bool to an integer below.
  EXPECT_EQ(1025, config.valueBool("folders_pane", "log_level", flag));  // an integer item
  EXPECT_TRUE(flag);
  int32_t number = 7;
  EXPECT_EQ(1025, config.valueInt("folders_pane", "log_to_trace", number));
  EXPECT_EQ(7, number);
  // Before initialisation nothing is there.
  ZRConfig empty;
  EXPECT_EQ(0u, empty.bundleCount());
  EXPECT_EQ(1016, empty.valueBool("browse", "grid_cache_logging", flag));
  EXPECT_EQ(1003, empty.save());
}

TEST(Config, SavedValuesComeBackAndUnsavedOnesDoNot) {
  const QString product = "Config Persist";
  // The store outlives the process, so values left by an earlier run have to go first.
  clearStore(product);
  {
    ZRConfig config;
    ASSERT_EQ(0, config.initialize(product));
    // setValue changes the model in memory; it takes the save() below to put the value in the
    // store.
    static_cast<ZRConfigItemBool*>(config.bundleWithClassID("browse")->itemWithName("detail_view_logging"))->setValue(true);
    static_cast<ZRConfigItemInt*>(config.bundleWithClassID("browse")->itemWithName("catalog_cores"))->setValue(3);
    ASSERT_EQ(0, config.save());
    // Changed after saving: stays in this model only.
    static_cast<ZRConfigItemBool*>(config.bundleWithClassID("core_stack")->itemAtIndex(0))->setValue(true);
  }
  ZRConfig reloaded;
  ASSERT_EQ(0, reloaded.initialize(product));
  // Each variable starts away from its expected result, so a lookup that writes nothing cannot
  // pass.
  bool detail = false, leak = true;
  int32_t cores = 0;
  EXPECT_EQ(0, reloaded.valueBool("browse", "detail_view_logging", detail));
  EXPECT_TRUE(detail);
  EXPECT_EQ(0, reloaded.valueInt("browse", "catalog_cores", cores));
  EXPECT_EQ(3, cores);
  // This item was set to true after save(). Reading false shows that neither setValue nor the end
  // of the first model wrote it out.
  EXPECT_EQ(0, reloaded.valueBool("core_stack", "preset_leak_test", leak));
  EXPECT_FALSE(leak);
  // The defaults are still known after a saved value replaced them.
  EXPECT_EQ(-1, static_cast<ZRConfigItemInt*>(reloaded.bundleWithClassID("browse")->itemWithName("catalog_cores"))->defaultValue());
}

TEST(Config, StoredValuesOfTheWrongKindAreIgnored) {
  const QString product = "Config Garbage";
  clearStore(product);
  {
    // Writes to the store behind the model's back, under keys of the form ZRConfig/class_id/item
    // name. The store name must be built as in clearStore for the model to find them.
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, "Mavrel", QString(product).remove(' '));
    // QVariant would convert a word like "maybe" to true, so the stored text has to be checked
    // before it is used; the item then keeps its default, false.
    store.setValue("ZRConfig/browse/grid_cache_logging", "maybe");
    store.setValue("ZRConfig/browse/catalog_cores", "many");
    store.setValue("ZRConfig/browse/no_such_item", true);
    // A good value among the bad ones: it must still be applied, so one bad entry does not discard
    // the rest.
    store.setValue("ZRConfig/folders_pane/log_level", 2);
    store.sync();
  }
  ZRConfig config;
  ASSERT_EQ(0, config.initialize(product));
  // The return codes are not checked below, so the start values differ from the expected ones to
  // show that each lookup wrote its result.
  bool logging = true;
  int32_t cores = 0, level = 0;
  config.valueBool("browse", "grid_cache_logging", logging);
  config.valueInt("browse", "catalog_cores", cores);
  config.valueInt("folders_pane", "log_level", level);
  EXPECT_FALSE(logging);
  EXPECT_EQ(-1, cores);
  EXPECT_EQ(2, level);
}

TEST(Config, CallbacksRunForChangesOfTheirGroupOnly) {
  ZRConfig config;
  ASSERT_EQ(0, config.initialize("Config Callbacks"));
  int browseCalls = 0, folderCalls = 0;
  bool seenValue = false;
  // Callbacks run inside setValue, before it returns, which is why the counters can be checked
  // straight after each change.
  config.registerCallback("browse", [&](ZRConfig* model) {
    ++browseCalls;
    // Seeing true here proves that the new value is stored before the callbacks run.
    model->valueBool("browse", "grid_cache_logging", seenValue);  // the model can be read from a callback
  });
  config.registerCallback("folders_pane", [&](ZRConfig*) { ++folderCalls; });
  auto* item = static_cast<ZRConfigItemBool*>(config.bundleWithClassID("browse")->itemWithName("grid_cache_logging"));
  item->setValue(true);
  EXPECT_EQ(1, browseCalls);
  EXPECT_TRUE(seenValue);
  item->setValue(true);  // no change, no call
  EXPECT_EQ(1, browseCalls);
  EXPECT_EQ(0, folderCalls);
  // The browse callback is not called for this one; each group has its own registration.
  static_cast<ZRConfigItemInt*>(config.bundleWithClassID("folders_pane")->itemAtIndex(0))->setValue(1);
  EXPECT_EQ(1, folderCalls);
}

TEST(Config, ItemsKeptBeyondTheirModelAreDetached) {
  // Declared outside the inner scope because the callback holds a reference to it, and the item is
  // changed after that scope ends.
  int calls = 0;
  ZRConfigItemBool* kept = nullptr;
  {
    ZRConfig config;
    ASSERT_EQ(0, config.initialize("Config Kept"));
    config.registerCallback("core_view", [&](ZRConfig*) { ++calls; });
    kept = static_cast<ZRConfigItemBool*>(config.bundleWithClassID("core_view")->itemAtIndex(0));
    // Takes a reference of the test's own, so the item outlives the model that made it; the
    // Release at the end gives it back.
    kept->AddRef();
  }
  kept->setValue(true);  // the model is gone: no callback, no crash
  EXPECT_TRUE(kept->value());
  EXPECT_EQ(0, calls);
  kept->Release();
}

TEST(Config, MalformedDescriptionsAreRefusedWhole) {
  // The faults run from the outside in: text that does not parse, a wrong root, a wrong model
  // header, then bundles, items and choices. Duplicate class ids and duplicate item names are
  // refused too. Numbers must be whole and fit 32 bits: 4294967296 is 2^32, which would be cut to
  // 0 if it were simply narrowed.
  const char* bad[] = {
      "not json",
      "[]",
      R"({"class_id":"bundle","version":1,"children":[]})",
      R"({"class_id":"model","version":2,"children":[]})",
      R"({"class_id":"model","version":1})",
      R"({"class_id":"model","version":1,"children":[{"display_name":"B","items":[]}]})",
      R"({"class_id":"model","version":1,"children":[{"class_id":"a","display_name":"A"},{"class_id":"a","display_name":"B"}]})",
      R"({"class_id":"model","version":1,"children":[{"class_id":"a","display_name":"A","items":[{"display_name":"x","value_type":1,"value":true}]}]})",
      R"({"class_id":"model","version":1,"children":[{"class_id":"a","display_name":"A","items":[{"name":"x","display_name":"x","value_type":1,"value":1}]}]})",
      R"({"class_id":"model","version":1,"children":[{"class_id":"a","display_name":"A","items":[{"name":"x","display_name":"x","value_type":2,"value":1.5}]}]})",
      R"({"class_id":"model","version":1,"children":[{"class_id":"a","display_name":"A","items":[{"name":"x","display_name":"x","value_type":2,"value":1,"values":[{"display_name":"one","value":"1"}]}]}]})",
      R"({"class_id":"model","version":1,"children":[{"class_id":"a","display_name":"A","items":[{"name":"x","display_name":"x","value_type":1,"value":true},{"name":"x","display_name":"y","value_type":1,"value":true}]}]})",
      R"({"class_id":"model","version":1,"children":[{"class_id":"a","display_name":"A","items":[{"name":"x","display_name":"x","value_type":2,"value":4294967296}]}]})",
  };
  for (const char* description : bad) {
    SCOPED_TRACE(description);
    ZRConfig config;
    // The model is filled with the shipped bundles first, so a count of 0 afterwards shows that a
    // refused description also clears what was there, not just that nothing was added.
    ASSERT_EQ(0, config.initialize("Config Bad"));  // the shipped one first
    EXPECT_EQ(1027, config.initialize("Config Bad", QByteArray(description)));
    EXPECT_EQ(0u, config.bundleCount());
  }
}

TEST(Config, UnknownValueTypesAreKeptAsPlainItems) {
  // The second item has value_type 3, which is neither the bool type 1 nor the integer type 2, and
  // the third is an integer without a "values" list.
  const QByteArray description = R"({"class_id":"model","version":1,"children":[
      {"class_id":"a","display_name":"A","items":[
        {"name":"flag","display_name":"Flag","value_type":1,"value":true},
        {"name":"odd","display_name":"Odd","value_type":3,"value":"x"},
        {"name":"free","display_name":"Free","value_type":2,"value":5}]},
      {"class_id":"empty","display_name":"Empty","items":[]}]})";
  ZRConfig config;
  ASSERT_EQ(0, config.initialize("Config Types", description));
  ASSERT_EQ(2u, config.bundleCount());
  const ZRConfigBundle* a = config.bundleAtIndex(0);
  // Stops here on a wrong count, since the checks below use items 1 and 2 directly.
  ASSERT_EQ(3, a->itemCount());
  // The unknown type number is passed on as it was read, so code that casts an item can check
  // valueType() first.
  EXPECT_EQ(3, a->itemAtIndex(1)->valueType());
  EXPECT_EQ("Odd", a->itemAtIndex(1)->displayName());
  bool flag = false;
  // 1025 and not 1016: the item is there, but it cannot be read as a bool.
  EXPECT_EQ(1025, config.valueBool("a", "odd", flag));
  EXPECT_TRUE(static_cast<const ZRConfigItemInt*>(a->itemAtIndex(2))->choices().isEmpty());
  // A bundle with an empty item list is valid and keeps its place in the order.
  EXPECT_EQ(0, config.bundleAtIndex(1)->itemCount());
}

}  // namespace
