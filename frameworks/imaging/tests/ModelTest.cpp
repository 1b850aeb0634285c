// The preview model: insertion codes in top-first order, groups, selection, the current
// model, per-facet appearance, placement and masks of layers, and the copy render threads
// draw from while the main thread edits.
#include "ImagingTestSupport.h"

#include "PreviewModel.h"

#include <ZRImaging/ZRPreviewShaderAttachment.h>
#include <ZRImaging/ZRPreviewUtils.h>

#include <CoreFoundation/CoreFoundation.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cerrno>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <thread>

using namespace imagingtest;

namespace {

// An opaque RGBA layer of one colour, served through the version-4 table.
struct SolidColor {
  // The data source is given this object's address as its context and reads the colour at draw
  // time, so a SolidColor has to outlive each read made through its layer.
  std::array<uint8_t, 4> rgba;

  // Ignores the position and level arguments, since each block looks the same. It writes blockSize
  // * blockSize pixels of 4 bytes without row padding, so the buffer must hold that much: 16 bytes
  // for a block size of 2.
  static int32_t GetBlock(void* context, int32_t, int32_t, int32_t blockSize, int32_t, void* pixels) {
    const auto* color = static_cast<SolidColor*>(context);
    for (int32_t i = 0; i < blockSize * blockSize; ++i) std::memcpy(static_cast<uint8_t*>(pixels) + 4 * i, color->rgba.data(), 4);
    return 0;
  }
};

// A 2 x 2 RGBA layer over a data source of `color`, or an overlay layer without one.
Layer MakeLayer(int32_t id, SolidColor* color = nullptr) {
  // Without a colour `source` stays empty, and the layer is initialised with that empty handle.
  // The layer-order and appearance tests use this form, as they read no pixels.
  Layer layer(ZRPreviewLayerCreate());
  DataSource source;
  if (color) {
    source.reset(ZRPreviewDataSourceCreate());
    // Value-initialised, so the callbacks that are not set below are null rather than stray
    // pointers.
    ZRPreviewDataSourceCallbacks table{};
    table.version = kZRPreviewDataSourceCallbacksVersion;
    table.getImageBlock = &SolidColor::GetBlock;
    EXPECT_EQ(ZRPreviewDataSourceInit(source.get(), 2, 2, kZRPreviewImageModeRGBA8, &table, color), 0);
  }
  EXPECT_EQ(ZRPreviewLayerInit(layer.get(), id, 2, 2, kZRPreviewImageModeRGBA8, source.get()), 0);
  return layer;  // the layer holds the source
}

// A group takes only an id: it has no size, image mode or data source of its own.
Layer MakeGroup(int32_t id) {
  Layer group(ZRPreviewLayerCreate());
  EXPECT_EQ(ZRPreviewLayerInitAsGroup(group.get(), id), 0);
  return group;
}

// The ids of the model's top level (or of a group), top first, as text.
std::string Order(__ZRPreviewModel* model, __ZRPreviewLayer* group = nullptr) {
  zrtest::Owned<CFArrayRef> ids(ZRPreviewModelCreateLayerIDOrder(model, group));
  if (!ids.get()) return "<none>";
  std::string text;
  for (CFIndex i = 0; i < CFArrayGetCount(ids.get()); ++i) {
    int32_t id = 0;
    CFNumberGetValue(static_cast<CFNumberRef>(CFArrayGetValueAtIndex(ids.get(), i)), kCFNumberSInt32Type, &id);
    // The separator goes in front of each id but the first, so ids 3, 1 and 2 give "3 1 2" with no
    // space at either end.
    text += (i ? " " : "") + std::to_string(id);
  }
  return text;
}

// Runs one list of edits on one model and compares the whole order after each, so that a refused
// edit is also shown to leave the order alone.
TEST(PreviewModels, ReadTheInsertionCodesInTopFirstOrder) {
  Model model(ZRPreviewModelCreate());
  std::vector<Layer> layers;
  for (int32_t id = 1; id <= 6; ++id) layers.push_back(MakeLayer(id));
  Layer uninitialised(ZRPreviewLayerCreate());
  // Layer ids start at 1 and vector indexes at 0, so id 6 is layers[5]. The move and remove steps
  // below index the vector directly, where layers[4] is layer 5.
  auto add = [&](int32_t id, ZRPreviewInsertCode code, int32_t anchor) {
    return ZRPreviewModelInsertLayer(model.get(), layers[static_cast<size_t>(id - 1)].get(), code, anchor);
  };
  // `result` is the code the edit must return and `order` the top-first text that Order must give
  // afterwards, for refused edits too.
  struct Step {
    const char* action;
    std::function<int32_t()> run;
    int32_t result;
    std::string order;
  };
  // The steps depend on each other: each starts from the order the one before it left. Moving 5
  // after 2, for example, takes 5 off the top of "5 3 1 4 2" and puts it below 2, giving "3 1 4 2
  // 5". A step added or removed in the middle changes the expected orders after it.
  const Step steps[] = {
      {"1 at the bottom", [&] { return add(1, kZRPreviewInsertBottom, 0); }, 0, "1"},
      {"2 at the bottom (the anchor is not read)", [&] { return add(2, kZRPreviewInsertBottom, 7); }, 0, "1 2"},
      {"3 before 1: just above it", [&] { return add(3, kZRPreviewInsertBefore, 1); }, 0, "3 1 2"},
      {"4 after 1: just below it", [&] { return add(4, kZRPreviewInsertAfter, 1); }, 0, "3 1 4 2"},
      {"5 at the top", [&] { return add(5, kZRPreviewInsertTop, 0); }, 0, "5 3 1 4 2"},
      {"6 next to an anchor the model lacks", [&] { return add(6, kZRPreviewInsertBefore, 99); }, kZRNotFoundErr,
       "5 3 1 4 2"},
      {"6 with an unknown code", [&] { return add(6, ZRFourCharCode("inXX"), 1); }, kZRBadArgumentErr, "5 3 1 4 2"},
      {"1 a second time", [&] { return add(1, kZRPreviewInsertTop, 0); }, kZRBadArgumentErr, "5 3 1 4 2"},
      {"a layer never initialised",
       [&] { return ZRPreviewModelInsertLayer(model.get(), uninitialised.get(), kZRPreviewInsertTop, 0); },
       kZRObjectNotObtainedErr, "5 3 1 4 2"},
      {"move 5 after 2: to the bottom",
       [&] { return ZRPreviewModelMoveLayer(model.get(), layers[4].get(), kZRPreviewInsertAfter, 2); }, 0,
       "3 1 4 2 5"},
      {"move 2 before 3: to the top",
       [&] { return ZRPreviewModelMoveLayer(model.get(), layers[1].get(), kZRPreviewInsertBefore, 3); }, 0,
       "2 3 1 4 5"},
      {"move 1 next to itself",
       [&] { return ZRPreviewModelMoveLayer(model.get(), layers[0].get(), kZRPreviewInsertAfter, 1); },
       kZRBadArgumentErr, "2 3 1 4 5"},
      {"move a layer the model lacks",
       [&] { return ZRPreviewModelMoveLayer(model.get(), layers[5].get(), kZRPreviewInsertTop, 0); }, kZRNotFoundErr,
       "2 3 1 4 5"},
      {"remove 4", [&] { return ZRPreviewModelRemoveLayer(model.get(), layers[3].get()); }, 0, "2 3 1 5"},
      {"remove 4 again", [&] { return ZRPreviewModelRemoveLayer(model.get(), layers[3].get()); }, kZRNotFoundErr,
       "2 3 1 5"},
  };
  // The checks are EXPECTs, so the run goes on after a mismatch. One wrong edit can then make
  // later steps fail as well, and the first trace reported is the one to look at.
  for (const Step& step : steps) {
    SCOPED_TRACE(step.action);
    EXPECT_EQ(step.run(), step.result);
    EXPECT_EQ(Order(model.get()), step.order);
  }
}

// The colour a render thread draws at a pixel: each visible layer of the model's copy,
// bottom first, read through its data source and laid over what is below.
std::array<uint8_t, 4> CompositeAt(__ZRPreviewModel* model) {
  // Starts from black. Because the copy lists layers bottom first, a plain forward walk lays each
  // layer over the result of those below it.
  std::array<double, 3> color{0, 0, 0};
  for (const zrimaging::LayerSnapshot& shot : model->Snapshot().layers) {
    // Layers without a source have no pixels to read, so overlay layers are passed over.
    // Visibility is read from the first facet only, and the children of groups are not visited, so
    // the models given to this helper should be flat.
    if (!shot.state.facets[0].visible || !shot.state.source) continue;
    // Room for one 2 x 2 block of 4-byte pixels, the block size asked for below.
    std::vector<uint8_t> block(4 * 4);
    EXPECT_EQ(ZRPreviewDataSourceGetImageBlock(shot.state.source.get(), 0, 0, 2, 0, block.data()), 0);
    // Only the first pixel of the block is used: byte 3 is its alpha, scaled from 0 .. 255 to 0 ..
    // 1 and multiplied by the layer's opacity.
    const double alpha = block[3] / 255.0 * shot.state.facets[0].opacity;
    // Source over destination, kept in doubles so that rounding happens once at the end. Opaque
    // blue under red at half opacity gives 255 * 0.5 + 0 * 0.5 = 127.5 for red and 0 * 0.5 + 255 *
    // 0.5 = 127.5 for blue.
    for (int c = 0; c < 3; ++c) color[static_cast<size_t>(c)] = block[static_cast<size_t>(c)] * alpha + color[static_cast<size_t>(c)] * (1 - alpha);
  }
  // Adding 0.5 before the cast rounds to nearest, so 127.5 becomes 128 and a full 255 stays 255.
  // The background is opaque, hence the fixed alpha.
  return {static_cast<uint8_t>(color[0] + 0.5), static_cast<uint8_t>(color[1] + 0.5),
          static_cast<uint8_t>(color[2] + 0.5), 255};
}

TEST(PreviewModels, DrawTheFirstLayerOfADocumentOnTop) {
  // A document's layer array is top first: opaque red over blue. Loading adds the layers
  // first to last at the bottom, adding a layer at a position inserts it before the layer
  // that was there; either way red ends on top.
  SolidColor red{{255, 0, 0, 255}};
  SolidColor blue{{0, 0, 255, 255}};
  const std::array<uint8_t, 4> redPixel{255, 0, 0, 255};
  {
    Model model(ZRPreviewModelCreate());
    Layer top = MakeLayer(1, &red);
    Layer bottom = MakeLayer(2, &blue);
    ASSERT_EQ(ZRPreviewModelInsertLayer(model.get(), top.get(), kZRPreviewInsertBottom, 0), 0);
    // The anchor 1 has no effect with the bottom code. Blue lands below red because it is added
    // later.
    ASSERT_EQ(ZRPreviewModelInsertLayer(model.get(), bottom.get(), kZRPreviewInsertBottom, 1), 0);
    EXPECT_EQ(CompositeAt(model.get()), redPixel);
  }
  {
    Model model(ZRPreviewModelCreate());
    Layer top = MakeLayer(1, &red);
    Layer bottom = MakeLayer(2, &blue);
    ASSERT_EQ(ZRPreviewModelInsertLayer(model.get(), bottom.get(), kZRPreviewInsertBottom, 0), 0);
    // The reverse order of insertion: blue is already there, and "before 2" places red just above
    // it.
    ASSERT_EQ(ZRPreviewModelInsertLayer(model.get(), top.get(), kZRPreviewInsertBefore, 2), 0);
    EXPECT_EQ(CompositeAt(model.get()), redPixel);
    // Half opacity on the red layer lets the blue one show through.
    ASSERT_EQ(ZRPreviewLayerSetOpacity(top.get(), 0.5f, kZRPreviewFacetAll), 0);
    EXPECT_EQ(CompositeAt(model.get()), (std::array<uint8_t, 4>{128, 0, 128, 255}));
  }
}

TEST(PreviewModels, CarryALayerInAGroupAndBackOut) {
  // What a document does while a module works on its target layer through a group.
  Model model(ZRPreviewModelCreate());
  Layer a = MakeLayer(1);
  Layer b = MakeLayer(2);
  Layer c = MakeLayer(3);
  // Each layer goes below the ones before it, so the model starts as "1 2 3".
  for (__ZRPreviewLayer* layer : {a.get(), b.get(), c.get()})
    ASSERT_EQ(ZRPreviewModelInsertLayer(model.get(), layer, kZRPreviewInsertBottom, 0), 0);
  Layer group = MakeGroup(kZRPreviewLayerGroupID);
  // The group takes the place just below layer 2, giving "1 2 666666 3", so that layer 2 keeps its
  // position in the stack when it moves inside.
  ASSERT_EQ(ZRPreviewModelInsertLayer(model.get(), group.get(), kZRPreviewInsertAfter, 2), 0);
  // Layer 2 leaves the top level before it enters the group, because inserting a layer the model
  // already holds is refused.
  ASSERT_EQ(ZRPreviewModelRemoveLayer(model.get(), b.get()), 0);
  ASSERT_EQ(ZRPreviewModelInsertLayerIntoGroup(model.get(), group.get(), b.get(), kZRPreviewInsertBottom, 0), 0);
  EXPECT_EQ(Order(model.get()), "1 666666 3");
  EXPECT_EQ(Order(model.get(), group.get()), "2");
  // The lookup by id also descends into groups, so the document still finds its layer while the
  // group carries it.
  EXPECT_EQ(ZRPreviewModelGetLayerWithID(model.get(), 2), b.get());
  // The copy a render thread draws from nests the group's layer inside it.
  const zrimaging::ModelSnapshot snapshot = model->Snapshot();
  // An ASSERT, since the lines below index the vector and would read past its end if the copy were
  // shorter. The group is the middle one of three, so index 1 finds it although the copy runs
  // bottom first.
  ASSERT_EQ(snapshot.layers.size(), 3u);
  EXPECT_EQ(snapshot.layers[1].state.id, kZRPreviewLayerGroupID);
  ASSERT_EQ(snapshot.layers[1].children.size(), 1u);
  EXPECT_EQ(snapshot.layers[1].children[0].state.id, 2);
  // Refused: a layer into something that is no group, into a group the model lacks, and
  // a group next to a layer it holds.
  Layer d = MakeLayer(4);
  // A real group that is not inserted in the model, so the refusal below comes from its absence
  // and not from its type.
  Layer stray = MakeGroup(7);
  EXPECT_EQ(ZRPreviewModelInsertLayerIntoGroup(model.get(), a.get(), d.get(), kZRPreviewInsertTop, 0),
            kZRNotSupportedErr);
  EXPECT_EQ(ZRPreviewModelInsertLayerIntoGroup(model.get(), stray.get(), d.get(), kZRPreviewInsertTop, 0),
            kZRNotFoundErr);
  // The anchor, layer 2, sits inside the group being moved, so there is no place next to it that
  // is outside the group.
  EXPECT_EQ(ZRPreviewModelMoveLayer(model.get(), group.get(), kZRPreviewInsertAfter, 2), kZRBadArgumentErr);
  // Back out, after the group, which is then removed.
  ASSERT_EQ(ZRPreviewModelMoveLayer(model.get(), b.get(), kZRPreviewInsertAfter, kZRPreviewLayerGroupID), 0);
  // One move took layer 2 out of the group and placed it below, with no separate removal.
  EXPECT_EQ(Order(model.get()), "1 666666 2 3");
  EXPECT_EQ(Order(model.get(), group.get()), "");
  ASSERT_EQ(ZRPreviewModelRemoveLayer(model.get(), group.get()), 0);
  EXPECT_EQ(Order(model.get()), "1 2 3");
  // The group is no longer in the model, so there is no order to give, unlike the empty text above
  // when it was still there but held nothing.
  EXPECT_EQ(Order(model.get(), group.get()), "<none>");
}

TEST(PreviewModels, ForgetTheSelectionWithTheLayerThatLeaves) {
  Model model(ZRPreviewModelCreate());
  Layer group = MakeGroup(kZRPreviewLayerGroupID);
  Layer inside = MakeLayer(1);
  Layer outside = MakeLayer(2);
  ASSERT_EQ(ZRPreviewModelInsertLayer(model.get(), group.get(), kZRPreviewInsertTop, 0), 0);
  ASSERT_EQ(ZRPreviewModelInsertLayerIntoGroup(model.get(), group.get(), inside.get(), kZRPreviewInsertTop, 0), 0);
  // Layer 2 was not inserted, and a model selects only layers it holds.
  EXPECT_EQ(ZRPreviewModelSelectLayer(model.get(), outside.get()), kZRNotFoundErr);
  // A layer inside a group can be selected. That is what makes the removal below interesting: the
  // group leaves, not the selected layer itself.
  ASSERT_EQ(ZRPreviewModelSelectLayer(model.get(), inside.get()), 0);
  EXPECT_EQ(ZRPreviewModelGetSelectedLayer(model.get()), inside.get());
  ASSERT_EQ(ZRPreviewModelRemoveLayer(model.get(), group.get()), 0);
  EXPECT_EQ(ZRPreviewModelGetSelectedLayer(model.get()), nullptr);
  // The group kept its layer, which now sits in no model and may go into another.
  Model other(ZRPreviewModelCreate());
  ASSERT_EQ(ZRPreviewModelInsertLayer(other.get(), group.get(), kZRPreviewInsertTop, 0), 0);
  EXPECT_EQ(ZRPreviewModelGetLayerWithID(other.get(), 1), inside.get());
}

TEST(PreviewModels, HaveOneCurrentModelThatTheProcessHolds) {
  // A bare pointer instead of a Model holder, because the test gives up its own reference halfway
  // and a holder would release it a second time.
  __ZRPreviewModel* model = ZRPreviewModelCreate();
  ZRPreviewModelSetCurrentModel(model);
  ZRPreviewModelRelease(model);  // the creator lets go; the process still holds it
  ASSERT_EQ(ZRPreviewModelCurrentModel(), model);
  // The stamp is compared with an earlier reading rather than a fixed number, so the test asks
  // only that a layer change raises it, not by how much.
  const uint64_t before = model->Stamp();
  ZRPreviewModelCurrentLayerChanged();
  EXPECT_GT(model->Stamp(), before);
  // Also drops the process's hold on the model. The test has released its own reference, so
  // `model` must not be used from here on.
  ZRPreviewModelSetCurrentModel(nullptr);
  EXPECT_EQ(ZRPreviewModelCurrentModel(), nullptr);
  ZRPreviewModelCurrentLayerChanged();  // nothing to tell
}

TEST(PreviewModels, KeepTheirDrawingState) {
  Model model(ZRPreviewModelCreate());
  EXPECT_TRUE(ZRPreviewModelIsDrawingEnabled(model.get()));
  EXPECT_TRUE(ZRPreviewModelIsScreenDrawingEnabled(model.get()));
  // The two switches are separate: turning screen drawing off leaves drawing itself on.
  ASSERT_EQ(ZRPreviewModelSetScreenDrawingEnabled(model.get(), false), 0);
  EXPECT_FALSE(ZRPreviewModelIsScreenDrawingEnabled(model.get()));
  EXPECT_TRUE(ZRPreviewModelIsDrawingEnabled(model.get()));
  EXPECT_EQ(ZRPreviewModelGetDeferredDrawStyle(model.get()), kZRPreviewDeferredDrawProgressive);
  ASSERT_EQ(ZRPreviewModelSetDeferredDrawStyle(model.get(), kZRPreviewDeferredDrawOverlay), 0);
  // An unknown style is refused and the overlay style set just before stays in place.
  EXPECT_EQ(ZRPreviewModelSetDeferredDrawStyle(model.get(), ZRFourCharCode("DSxx")), kZRBadArgumentErr);
  EXPECT_EQ(ZRPreviewModelGetDeferredDrawStyle(model.get()), kZRPreviewDeferredDrawOverlay);
  // Flag 4 is read as well, to show that setting flag 2 touches no other flag that the test reads.
  ASSERT_EQ(ZRPreviewModelSetStateFlag(model.get(), 2, true), 0);
  EXPECT_TRUE(ZRPreviewModelGetStateFlag(model.get(), 2));
  EXPECT_FALSE(ZRPreviewModelGetStateFlag(model.get(), 4));
  ASSERT_EQ(ZRPreviewModelSetStateFlag(model.get(), 2, false), 0);
  EXPECT_FALSE(ZRPreviewModelGetStateFlag(model.get(), 2));
  // With no samples MakeMask skips the write. The pixels do not matter here, only that the same
  // handle comes back.
  Image deferred = MakeMask(2, 2, 8, {});
  ASSERT_EQ(ZRPreviewModelSetDeferredDrawImage(model.get(), deferred.get()), 0);
  EXPECT_EQ(ZRPreviewModelGetDeferredDrawImage(model.get()), deferred.get());
  zrtest::Held<__ZRPreviewShaderAttachment, ZRPreviewShaderAttachmentRelease> attachment(
      ZRPreviewShaderAttachmentCreate(nullptr));
  // Attachments are kept by number: the one stored under 3 is found under 3, and 4 gives null.
  ASSERT_EQ(ZRPreviewModelSetShaderAttachment(model.get(), attachment.get(), 3), 0);
  EXPECT_EQ(ZRPreviewModelGetShaderAttachment(model.get(), 3), attachment.get());
  EXPECT_EQ(ZRPreviewModelGetShaderAttachment(model.get(), 4), nullptr);
}

TEST(PreviewLayers, KeepAppearancePerDisplayFacet) {
  Layer layer = MakeLayer(1);
  // Facet 6 names both before parts: only those change.
  ASSERT_EQ(ZRPreviewLayerSetVisible(layer.get(), false, kZRPreviewFacetsBefore), 0);
  struct Reading {
    ZRPreviewDisplayModeFacet facet;
    bool visible;
  };
  // A setter writes each facet named in its mask, while a getter given several facets answers for
  // the lowest one. The mask for all facets therefore reads true here although two of its facets
  // are hidden.
  for (const Reading& r : {Reading{kZRPreviewFacetSingle, true}, Reading{kZRPreviewFacetBeforeLeftRight, false},
                           Reading{kZRPreviewFacetBeforeTopBottom, false}, Reading{kZRPreviewFacetAfterLeftRight, true},
                           Reading{kZRPreviewFacetsBefore, false},  // reads its lowest facet, 2
                           Reading{kZRPreviewFacetAll, true}}) {   // reads facet 1
    EXPECT_EQ(ZRPreviewLayerIsVisible(layer.get(), r.facet), r.visible) << r.facet;
  }
  ASSERT_EQ(ZRPreviewLayerSetOpacity(layer.get(), 0.25f, kZRPreviewFacetAll), 0);
  // Opacity is held inside 0 .. 1, so 3.0 is stored as 1.0. Only the document facets are
  // overwritten: the before facet checked below keeps the 0.25 set for all of them.
  ASSERT_EQ(ZRPreviewLayerSetOpacity(layer.get(), 3.0f, kZRPreviewFacetsDocument), 0);
  EXPECT_EQ(ZRPreviewLayerGetOpacity(layer.get(), kZRPreviewFacetSingle), 1.0f);
  EXPECT_EQ(ZRPreviewLayerGetOpacity(layer.get(), kZRPreviewFacetBeforeLeftRight), 0.25f);
  EXPECT_EQ(ZRPreviewLayerGetOpacity(layer.get(), kZRPreviewFacetAfterTopBottom), 1.0f);
  // Sets one facet only, so the single facet read below still has the default mode.
  ASSERT_EQ(ZRPreviewLayerSetBlendMode(layer.get(), ZRFourCharCode("mul "), kZRPreviewFacetAfterLeftRight), 0);
  EXPECT_EQ(ZRPreviewLayerGetBlendMode(layer.get(), kZRPreviewFacetAfterLeftRight),
            static_cast<ZRBlendMode>(ZRFourCharCode("mul ")));
  EXPECT_EQ(ZRPreviewLayerGetBlendMode(layer.get(), kZRPreviewFacetSingle),
            static_cast<ZRBlendMode>(ZRFourCharCode("norm")));
  // Zero names no facet, and 32 and -2 carry bits outside the accepted ones. They are refused as a
  // whole, not cut down to their valid part.
  for (ZRPreviewDisplayModeFacet bad : {0, 32, -2}) {
    EXPECT_EQ(ZRPreviewLayerSetVisible(layer.get(), false, bad), kZRBadArgumentErr) << bad;
  }
  // NaN is refused instead of clamped, as it compares false with both ends of the range.
  EXPECT_EQ(ZRPreviewLayerSetOpacity(layer.get(), std::nanf(""), kZRPreviewFacetAll), kZRBadArgumentErr);
  // Created but not initialised, which gives a different error from a bad facet.
  Layer never(ZRPreviewLayerCreate());
  EXPECT_EQ(ZRPreviewLayerSetVisible(never.get(), false, kZRPreviewFacetAll), kZRObjectNotObtainedErr);
}

TEST(PreviewLayers, MapPointsBetweenTheirImageAndTheCanvas) {
  Layer layer = MakeLayer(1);
  // Turned 30 degrees about its centre, scaled by 2 and 0.5, shifted by (100, 40).
  const ZROrientation orientation{100.0f, 40.0f, 2.0f, 0.5f, 1.0f, 1.0f, 30.0f};
  ASSERT_EQ(ZRPreviewLayerSetOrientation(layer.get(), &orientation), 0);
  ZROrientation read{};
  ASSERT_EQ(ZRPreviewLayerGetOrientation(layer.get(), &read), 0);
  EXPECT_TRUE(ZROrientationEqual(&read, &orientation));
  // A corner, the centre and a point outside the 2 x 2 image: the mapping is not limited to the
  // image's bounds.
  for (const ZRPointF point : {ZRPointF{0, 0}, ZRPointF{1, 1}, ZRPointF{-3.5f, 7.25f}}) {
    ZRPointF canvas{};
    ZRPointF image{};
    ASSERT_EQ(ZRPreviewLayerImageToCanvasPoint(layer.get(), point, &canvas), 0);
    ASSERT_EQ(ZRPreviewLayerCanvasToImagePoint(layer.get(), canvas, &image), 0);
    // The two conversions run in floats through a rotation, so the point comes back close to where
    // it began but not bit for bit.
    EXPECT_NEAR(image.x, point.x, 1e-4);
    EXPECT_NEAR(image.y, point.y, 1e-4);
  }
  // The centre lands on centre + shift.
  ZRPointF centre{};
  // The centre of a 2 x 2 image is (1, 1), also the pivot given in the orientation. Turning and
  // scaling about it leave it in place, so only the shift counts: (1 + 100, 1 + 40) = (101, 41).
  ASSERT_EQ(ZRPreviewLayerImageToCanvasPoint(layer.get(), ZRPointF{1, 1}, &centre), 0);
  EXPECT_NEAR(centre.x, 101.0f, 1e-4);
  EXPECT_NEAR(centre.y, 41.0f, 1e-4);
  // Scaled to nothing, a canvas point has no image point.
  const ZROrientation flat{0, 0, 0, 1, 0, 0, 0};
  // A scale of 0 is accepted when it is set. It is the way back from canvas to image that fails,
  // since the transform then has no inverse.
  ASSERT_EQ(ZRPreviewLayerSetOrientation(layer.get(), &flat), 0);
  ZRPointF none{};
  EXPECT_EQ(ZRPreviewLayerCanvasToImagePoint(layer.get(), ZRPointF{1, 1}, &none), kZRBadArgumentErr);
  const ZROrientation broken{NAN, 0, 1, 1, 0, 0, 0};
  EXPECT_EQ(ZRPreviewLayerSetOrientation(layer.get(), &broken), kZRBadArgumentErr);
}

TEST(PreviewLayers, HoldMasksWithOneSelected) {
  Layer layer = MakeLayer(1);
  DataSource source(ZRPreviewDataSourceCreate());
  Mask first(ZRPreviewMaskCreate());
  Mask second(ZRPreviewMaskCreate());
  Mask twin(ZRPreviewMaskCreate());
  ASSERT_EQ(ZRPreviewMaskInitWithDataSource(first.get(), kZRPreviewMaskKindNormal, 11, source.get()), 0);
  ASSERT_EQ(ZRPreviewMaskInitWithDataSource(second.get(), kZRPreviewMaskKindHidden, 12, source.get()), 0);
  // A separate mask object with the id of `first`, used to tell a clash of ids from a clash of
  // objects.
  ASSERT_EQ(ZRPreviewMaskInitWithDataSource(twin.get(), kZRPreviewMaskKindNormal, 11, source.get()), 0);
  EXPECT_EQ(ZRPreviewMaskInitWithDataSource(twin.get(), ZRFourCharCode("mtXX"), 11, source.get()), kZRBadArgumentErr);
  ASSERT_EQ(ZRPreviewLayerAppendMask(layer.get(), first.get()), 0);
  ASSERT_EQ(ZRPreviewLayerAppendMask(layer.get(), second.get()), 0);
  EXPECT_EQ(ZRPreviewLayerAppendMask(layer.get(), first.get()), kZRBadArgumentErr);
  EXPECT_EQ(ZRPreviewLayerAppendMask(layer.get(), twin.get()), kZRBadArgumentErr);  // another with id 11
  EXPECT_EQ(ZRPreviewLayerGetMaskCount(layer.get()), 2);
  EXPECT_EQ(ZRPreviewLayerGetMaskWithID(layer.get(), 12), second.get());
  // Selection goes by the object and not its id: the layer holds a mask with id 11, but not this
  // one.
  EXPECT_EQ(ZRPreviewLayerSelectMask(layer.get(), twin.get()), kZRNotFoundErr);
  ASSERT_EQ(ZRPreviewLayerSelectMask(layer.get(), second.get()), 0);
  EXPECT_EQ(ZRPreviewLayerGetSelectedMask(layer.get()), second.get());
  ZRAffineTransform transform{};
  EXPECT_EQ(ZRPreviewLayerGetMaskTransform(layer.get(), 12, &transform), 0);
  EXPECT_EQ(ZRPreviewLayerGetMaskTransform(layer.get(), 99, &transform), kZRNotFoundErr);
  EXPECT_EQ(ZRPreviewLayerMaskChangedInRect(layer.get(), 99, ZRRect{0, 0, 1, 1}), kZRNotFoundErr);
  ASSERT_EQ(ZRPreviewLayerMaskChangedInRect(layer.get(), 12, ZRRect{0, 0, 1, 1}), 0);
  ASSERT_EQ(ZRPreviewLayerImageChangedInRect(layer.get(), ZRRect{1, 1, 1, 1}), 0);
  // The bounding rectangle of the mask's (0, 0, 1, 1) and the image's (1, 1, 1, 1) is (0, 0, 2,
  // 2), although two of its four pixels were in neither report. Taking it also clears it, so the
  // next call gives an empty rectangle.
  EXPECT_TRUE(ZRRectEqual(layer->TakeChanged(), ZRRect{0, 0, 2, 2}));
  EXPECT_TRUE(ZRRectEmpty(layer->TakeChanged()));
  // Removing the selected mask clears the selection.
  ASSERT_EQ(ZRPreviewLayerRemoveMask(layer.get(), second.get()), 0);
  EXPECT_EQ(ZRPreviewLayerGetSelectedMask(layer.get()), nullptr);
  EXPECT_EQ(ZRPreviewLayerRemoveMask(layer.get(), second.get()), kZRNotFoundErr);
  Layer group = MakeGroup(kZRPreviewLayerGroupID);
  // A group has no image that could change.
  EXPECT_EQ(ZRPreviewLayerImageChangedInRect(group.get(), ZRRect{0, 0, 1, 1}), kZRNotSupportedErr);
}

TEST(PreviewModels, GiveRenderThreadsWholeCopiesWhileTheMainThreadEdits) {
  Model model(ZRPreviewModelCreate());
  std::vector<Layer> layers;
  for (int32_t id = 1; id <= 8; ++id) layers.push_back(MakeLayer(id));
  // These three are shared by both threads, hence atomic. The render thread counts faults in
  // `broken` instead of asserting, and the main thread checks the total at the end.
  std::atomic<bool> done{false};
  std::atomic<int> copies{0};
  std::atomic<int> broken{0};
  std::thread render([&] {
    while (!done) {
      const zrimaging::ModelSnapshot snapshot = model->Snapshot();
      // A set drops repeated ids, so a copy taken halfway through a move, with a layer listed
      // twice, would hold fewer ids than layers.
      std::set<int32_t> ids;
      for (const zrimaging::LayerSnapshot& shot : snapshot.layers) {
        ids.insert(shot.state.id);
        for (const zrimaging::LayerSnapshot& child : shot.children) ids.insert(child.state.id);
        // The comparison adds 1 when the opacity lies outside 0 .. 1 and 0 otherwise.
        broken += shot.state.facets[0].opacity < 0.0f || shot.state.facets[0].opacity > 1.0f;
      }
      // Expects one id for each top-level layer plus one for each group with children, which is
      // right only while a group holds at most one child. This test uses no groups, so the extra
      // term is 0: eight layers with one id repeated would give 7 against 8 and count as broken.
      broken += ids.size() != snapshot.layers.size() + std::count_if(snapshot.layers.begin(), snapshot.layers.end(),
                                                                     [](const auto& s) { return !s.children.empty(); });
      ++copies;
    }
  });
  // EXPECTs are used until the thread is joined: a failed ASSERT would return from the test, and
  // destroying a thread that is still joinable ends the process.
  for (int round = 0; round < 300; ++round) {
    for (size_t i = 0; i < layers.size(); ++i) {
      EXPECT_EQ(ZRPreviewModelInsertLayer(model.get(), layers[i].get(), kZRPreviewInsertTop, 0), 0);
      EXPECT_EQ(ZRPreviewLayerSetOpacity(layers[i].get(), (round % 10) / 10.0f, kZRPreviewFacetAll), 0);
    }
    // Inserting at the top leaves the order 8 .. 1, so this carries layer 1 from the bottom to
    // just below 8, a move across nearly the whole list while copies are taken.
    EXPECT_EQ(ZRPreviewModelMoveLayer(model.get(), layers[0].get(), kZRPreviewInsertAfter, 8), 0);
    // The model must be empty again, or the inserts of the next round would be refused as
    // duplicates.
    for (size_t i = 0; i < layers.size(); ++i) EXPECT_EQ(ZRPreviewModelRemoveLayer(model.get(), layers[i].get()), 0);
  }
  // At least one copy while the edits ran, then stop.
  while (copies == 0) std::this_thread::yield();
  // Must come before the join, since the render loop ends only when it sees this flag.
  done = true;
  // The thread uses the test's local variables by reference, so it has to finish before they go
  // and before `broken` is read for the last time.
  render.join();
  EXPECT_EQ(broken, 0);
}

TEST(PreviewModels, DescribeThemselvesInTextFiles) {
  zrtest::TempFolder folder("imaging-dump");
  Model model(ZRPreviewModelCreate());
  Layer layer = MakeLayer(7);
  ASSERT_EQ(ZRPreviewModelInsertLayer(model.get(), layer.get(), kZRPreviewInsertTop, 0), 0);
  ASSERT_EQ(ZRPreviewModelDebugDump(model.get(), folder.path().c_str()), 0);
  std::ifstream file(folder.path() + "/model.txt");
  std::stringstream text;
  text << file.rdbuf();
  // If no file was written the text is empty and the search fails here. The message then prints
  // what was read.
  EXPECT_NE(text.str().find("layer 7"), std::string::npos) << text.str();
  EXPECT_EQ(ZRPreviewModelDebugDumpImageForLayer(model.get(), 8, 0, folder.path().c_str()), kZRNotFoundErr);
  // The folder is not created on demand: a missing one comes back as the system's errno value.
  EXPECT_EQ(ZRPreviewModelDebugDump(model.get(), (folder.path() + "/missing").c_str()), ENOENT);
}

}  // namespace
