// The legacy effects model: a preset's layers read into an engine model above its master
// opacity layer, in file order, with their unique ids, up to the first layer of a kind the
// model does not read; hostile layer lists stay bounded.
#include "LegacyRecordsTestSupport.h"

#include "KEFilterDataAntique.h"
#include "KEFilterDataVintage.h"
#include "ZRPresetConverterLayer.h"
#include "ZRPresetConverterModel.h"

#include <string>
#include <vector>

namespace {

using legacytest::Dict;
using legacytest::Int;
using legacytest::Text;
using zrtest::Owned;
using zrtest::Utf8;

// This makes the text of one layer. The helper of the same name in legacytest, which turns text
// into a dictionary, is therefore called with its namespace in Model::load.
std::string Layer(const std::string& filter, const std::string& rest = std::string()) {
  return "<dict>" + Text("filterType", filter) + rest + "</dict>";
}

// Gives the bare keys and values without an enclosing dictionary. With no ids the id key is left
// out altogether, which is a different input from an empty id array.
std::string Preset(const std::vector<std::string>& layers, const std::vector<std::string>& ids = {}) {
  std::string body = "<key>layerList</key><array>";
  for (const std::string& layer : layers) body += layer;
  body += "</array>";
  if (!ids.empty()) {
    body += "<key>EEModelUniqueLayerIDs</key><array>";
    for (const std::string& id : ids) body += "<string>" + id + "</string>";
    body += "</array>";
  }
  return body;
}

// Holds the one reference the new model starts with and gives it back at the end of the test.
// Copying is forbidden because two holders would release the same reference twice.
struct Model {
  Model() : model(new ZRPresetConverterModel(nullptr)) {}
  ~Model() { model->Release(); }
  Model(const Model&) = delete;
  Model& operator=(const Model&) = delete;
  // The assertion ends only this function. After a body that fails to parse the test goes on with
  // a model that still has just its master layer.
  void load(const std::string& body) {
    Owned<CFMutableDictionaryRef> data(legacytest::Layer(body));
    ASSERT_TRUE(data.get()) << body;
    model->initWithPresetData(data);
  }
  // The cast gives null for a layer of another class as well as for a null layer.
  ZRPresetConverterLayer* layer(int32_t index) const {
    return dynamic_cast<ZRPresetConverterLayer*>(model->layerAtIndex(index));
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (int32_t i = 0; i < model->layerCount(); ++i) out.push_back(Utf8(layer(i)->name()));
    return out;
  }
  ZRPresetConverterModel* model;
};

TEST(legacy_model, ANewModelHoldsItsMasterOpacityLayer) {
  Model model;
  ASSERT_EQ(model.model->layerCount(), 1);
  ZRPresetConverterLayer* master = model.layer(0);
  ASSERT_TRUE(master);
  EXPECT_EQ(Utf8(master->name()), "filterMasterOpacity");
  ASSERT_TRUE(master->filterData());
  EXPECT_EQ(Utf8(master->filterData()->filterDataID()), "filterMasterOpacity");
  // The master layer has a single filter record and answers with it whatever id is asked for.
  EXPECT_EQ(master->filterDataFromID(ZRString("anything")), master->filterData());
  EXPECT_EQ(master->modelPosition(), 0);
  EXPECT_EQ(Utf8(master->uniqueLayerID()), "");
}

TEST(legacy_model, LayersFollowTheFileOrderWithTheirIdsUpToTheFirstUnreadKind) {
  struct Row {
    std::vector<std::string> layers;
    std::vector<std::string> ids;
    std::vector<std::string> names;
    std::vector<std::string> expectedIds;
    const char* what;
  };
  // Ids are dealt out to the layers that are made, not to places in the file. In the first row
  // filterMasterOpacity is second in the file but makes no layer and uses up no id, so
  // filterAntique, third in the file, takes the second id, "a-2", and "extra" is left over. A
  // layer without an id of its own has an empty one. In the second row filterAntique is missing
  // although it is a readable kind, because reading stops at filterSunshine before it.
  const std::vector<Row> rows = {
      {{Layer("filterVintage", Int("vintageAmount", 30)), Layer("filterMasterOpacity"), Layer("filterAntique")},
       {"v-1", "a-2", "extra"},
       {"filterMasterOpacity", "filterVintage", "filterAntique"},
       {"", "v-1", "a-2"},
       "the file's master opacity is the model's own"},
      {{Layer("filterVintage"), Layer("filterSunshine"), Layer("filterAntique")},
       {},
       {"filterMasterOpacity", "filterVintage"},
       {"", ""},
       "a kind the model does not read ends the reading"},
      {{Layer("filterGroup"), Layer("filterVintage")}, {}, {"filterMasterOpacity"}, {""}, "a group reads nothing"},
      {{"<string>filterVintage</string>", Layer("filterVintage")}, {}, {"filterMasterOpacity"}, {""},
       "an element that is no dictionary ends it too"},
      {{Layer("filterBlackWhite"), Layer("filterPhotoFilter")},
       {"only"},
       {"filterMasterOpacity", "filterBlackWhite", "filterPhotoFilter"},
       {"", "only", ""},
       "fewer ids than layers"},
      {{Layer("filtervintage")}, {}, {"filterMasterOpacity"}, {""}, "names are case-sensitive"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Model model;
    model.load(Preset(row.layers, row.ids));
    EXPECT_EQ(model.names(), row.names);
    std::vector<std::string> ids;
    for (int32_t i = 0; i < model.model->layerCount(); ++i) ids.push_back(Utf8(model.layer(i)->uniqueLayerID()));
    EXPECT_EQ(ids, row.expectedIds);
  }

  Model model;
  // Index 1 is the first layer from the file, since the master opacity layer holds index 0. The
  // stored numbers must arrive in the layer's own filter record, the negative one with its sign.
  model.load(Preset({Layer("filterVintage", Int("vintageAmount", 30) + Int("vintageSaturation", -5))}));
  auto* vintage = dynamic_cast<KEFilterDataVintage*>(model.layer(1)->filterData());
  ASSERT_TRUE(vintage);
  EXPECT_EQ(vintage->amount(), 30);
  EXPECT_EQ(vintage->saturation(), -5);
}

TEST(legacy_model, OnlyTheModelsFilterNamesAreValidAndFewerMakeLayers) {
  // A valid name is not yet one that makes a layer: these four pass validFilter, but the factory
  // function returns null for them. That is why filterSunshine and filterGroup end the reading in
  // the table above.
  for (const char* name : {"filterGroup", "filterAdjustableGradient", "filterAdjustmentBrush", "filterSunshine"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(ZRPresetConverterModel::validFilter(ZRString(name)));
    EXPECT_EQ(ZRPresetConverterModel::createFromPresetData(ZRString(name)), nullptr);
  }
  for (const char* name : {"", "filterNothing", "FILTERVINTAGE"}) {
    EXPECT_FALSE(ZRPresetConverterModel::validFilter(ZRString(name))) << name;
  }
  ZRPresetConverterLayer* antique = ZRPresetConverterModel::createFromPresetData(ZRString("filterAntique"));
  ASSERT_TRUE(antique);
  // The caller receives the layer with one reference and has to release it.
  EXPECT_EQ(antique->GetRefCount(), 1);
  EXPECT_TRUE(dynamic_cast<KEFilterDataAntique*>(antique->filterData()));
  antique->Release();

  // The factory's model comes with its master opacity layer.
  ZRPresetConverterFactory factory;
  ZRPreset* made = factory.create();
  // The factory returns the base type, so the cast is what proves which kind of preset was made.
  auto* model = dynamic_cast<ZRPresetConverterModel*>(made);
  ASSERT_TRUE(model);
  EXPECT_EQ(model->layerCount(), 1);
  model->Release();
}

TEST(legacy_model, PositionsBelowTheFirstLegacyLayerAreRefused) {
  Model model;
  ZRPresetConverterLayer* vintage = ZRPresetConverterModel::createFromPresetData(ZRString("filterVintage"));
  ASSERT_TRUE(vintage);
  // Index 0 belongs to the master opacity layer, so the first place open to a legacy layer is 1.
  // Both 0 and a negative index must leave the model as it was.
  model.model->addEffect(vintage, 0);
  model.model->addEffect(vintage, -3);
  EXPECT_EQ(model.model->layerCount(), 1);
  model.model->addEffect(vintage, 1);
  EXPECT_EQ(model.model->layerCount(), 2);
  // One reference is the test's and one is the model's. The two refused calls took none, or the
  // count would be higher.
  EXPECT_EQ(vintage->GetRefCount(), 2);
  vintage->Release();
}

TEST(legacy_model, HostileLayerListsStayBounded) {
  // More layers than any preset holds: only the first ones are read.
  std::vector<std::string> many(ZRPresetConverter::kMaxLayers + 50, Layer("filterBleachBypass"));
  Model model;
  model.load(Preset(many));
  // The one extra layer is the master opacity layer, which does not count towards the limit. The
  // model cuts a long list short, whereas createLayerList refuses a file with too many layers.
  EXPECT_EQ(model.model->layerCount(), ZRPresetConverter::kMaxLayers + 1);

  Model other;
  // Both keys hold the wrong kind of value, a string and a number where arrays belong, and the
  // model keeps just its master layer.
  other.load(Text("layerList", "filterVintage") + Int("EEModelUniqueLayerIDs", 3));
  EXPECT_EQ(other.model->layerCount(), 1);
  Model ids;
  // An id that is not a string costs the layer its id but not its place: the layer is made and its
  // id stays empty.
  ids.load("<key>layerList</key><array>" + Layer("filterVintage") + "</array><key>EEModelUniqueLayerIDs</key><array><integer>4</integer></array>");
  EXPECT_EQ(ids.model->layerCount(), 2);
  EXPECT_EQ(Utf8(ids.layer(1)->uniqueLayerID()), "");
}

}  // namespace
