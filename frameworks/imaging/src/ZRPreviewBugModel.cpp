// The flat interface of bug models: fields, copies, equality, the dictionary form and
// drawing into mask images and tiles.
#include "ZRImaging/ZRPreviewBugModel.h"

#include "BugCoverage.h"
#include "BugModelDictionary.h"
#include "ImagingCall.h"
#include "MaskSamples.h"
#include "PreviewBugModel.h"

#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRTile.h>

#include <cmath>
#include <vector>

using zrimaging::BugFloatFieldFor;
using zrimaging::BugModelParams;

__ZRPreviewBugModel* ZRPreviewBugModelCreate() try {
  return new CPreviewBugModel();
} ZR_IMAGING_CATCH_RETURN(nullptr)

__ZRPreviewBugModel* ZRPreviewBugModelCreateCopy(__ZRPreviewBugModel* model) try {
  ZR_IMAGING_REQUIRE(model, nullptr);
  auto* copy = new CPreviewBugModel();
  // Carries over the whole State, not just the params that ZRPreviewBugModelEqual looks at.
  copy->Set(model->Get());
  return copy;
} ZR_IMAGING_CATCH_RETURN(nullptr)

__ZRPreviewBugModel* ZRPreviewBugModelRetain(__ZRPreviewBugModel* model) {
  return zrimaging::RetainHandle(model);
}

void ZRPreviewBugModelRelease(__ZRPreviewBugModel* model) {
  zrimaging::ReleaseHandle(model);
}

int32_t ZRPreviewBugModelCopy(__ZRPreviewBugModel* destination, __ZRPreviewBugModel* source) try {
  ZR_IMAGING_REQUIRE(destination, kZRBadArgumentErr);
  ZR_IMAGING_REQUIRE(source, kZRBadArgumentErr);
  // Here too the whole State is copied, into an existing model whose handle stays the same for its
  // holders. A model copied onto itself is left alone and counts as success.
  if (destination != source) destination->Set(source->Get());
  return kZRNoErr;
} ZR_IMAGING_CATCH_RESULT

bool ZRPreviewBugModelEqual(__ZRPreviewBugModel* a, __ZRPreviewBugModel* b) try {
  if (!a || !b) return false;
  // Only the params are compared. Models that differ in constraint bits, target size or target
  // orientation are still equal.
  return a == b || zrimaging::BugModelParamsEqual(a->Get().params, b->Get().params);
} ZR_IMAGING_CATCH_RETURN(false)

namespace {

// Gives the getters a copy of the params, with a null model read as the defaults. That is why
// those getters need no null check of their own.
BugModelParams ParamsOf(__ZRPreviewBugModel* model) {
  return model ? model->Get().params : BugModelParams{};
}

// A number of the table: held inside its range; not a finite number is 1005.
int32_t SetField(__ZRPreviewBugModel* model, float BugModelParams::*member, float value) {
  ZR_IMAGING_REQUIRE(model, kZRBadArgumentErr);
  float held = 0.0f;
  // The member pointer picks both the table's range and the field written below, so the two can't
  // drift apart. The model stores held rather than value, so a getter may answer a different
  // number from the one passed in.
  if (!zrimaging::HoldInRange(BugFloatFieldFor(member), value, held)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  // Changes the one field inside the model's State. A Get followed by a Set would write back the
  // other fields as they were read and undo any change made in between.
  model->Update([&](CPreviewBugModel::State& state) { state.params.*member = held; });
  return kZRNoErr;
}

}  // namespace

ZRPreviewBugShape ZRPreviewBugModelGetBugShape(__ZRPreviewBugModel* model) try {
  return ParamsOf(model).shape;
} ZR_IMAGING_CATCH_RETURN(kZRPreviewBugShapeLinear)

int32_t ZRPreviewBugModelSetBugShape(__ZRPreviewBugModel* model, ZRPreviewBugShape shape) try {
  ZR_IMAGING_REQUIRE(model, kZRBadArgumentErr);
  // A caller of a flat interface can pass any number as the enum, so it is checked before it is
  // stored. Unlike the float fields, a bad shape isn't moved to a near value but refused, and the
  // old shape stays.
  if (!zrimaging::IsBugShape(shape)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  model->Update([&](CPreviewBugModel::State& state) { state.params.shape = shape; });
  return kZRNoErr;
} ZR_IMAGING_CATCH_RESULT

bool ZRPreviewBugModelGetInverted(__ZRPreviewBugModel* model) try {
  return ParamsOf(model).inverted;
} ZR_IMAGING_CATCH_RETURN(false)

int32_t ZRPreviewBugModelSetInverted(__ZRPreviewBugModel* model, bool inverted) try {
  ZR_IMAGING_REQUIRE(model, kZRBadArgumentErr);
  model->Update([&](CPreviewBugModel::State& state) { state.params.inverted = inverted; });
  return kZRNoErr;
} ZR_IMAGING_CATCH_RESULT

ZRPointF ZRPreviewBugModelGetBugCenterRI(__ZRPreviewBugModel* model) try {
  // Both coordinates come from one copy of the params, so x and y belong to the same state of the
  // model.
  const BugModelParams params = ParamsOf(model);
  return ZRPointF{params.centerX, params.centerY};
} ZR_IMAGING_CATCH_RETURN((ZRPointF{0.5f, 0.5f}))

int32_t ZRPreviewBugModelSetBugCenterRI(__ZRPreviewBugModel* model, ZRPointF center) try {
  ZR_IMAGING_REQUIRE(model, kZRBadArgumentErr);
  float x = 0.0f;
  float y = 0.0f;
  // Both coordinates are held in locals before the model is touched. A finite x with a NaN y is
  // refused as a whole, and the model keeps its old centre rather than taking half of the new one.
  if (!zrimaging::HoldInRange(BugFloatFieldFor(&BugModelParams::centerX), center.x, x) ||
      !zrimaging::HoldInRange(BugFloatFieldFor(&BugModelParams::centerY), center.y, y)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  // One Update writes the pair, so the two coordinates go in as a single change.
  model->Update([&](CPreviewBugModel::State& state) {
    state.params.centerX = x;
    state.params.centerY = y;
  });
  return kZRNoErr;
} ZR_IMAGING_CATCH_RESULT

// The numbers of the table, each with its getter and setter.
#define ZR_BUG_MODEL_FIELD(Name, member)                                                    \
  float ZRPreviewBugModelGet##Name(__ZRPreviewBugModel* model) try {                        \
    return ParamsOf(model).member;                                                          \
  } ZR_IMAGING_CATCH_RETURN(BugModelParams{}.member)                                        \
  int32_t ZRPreviewBugModelSet##Name(__ZRPreviewBugModel* model, float value) try {         \
    return SetField(model, &BugModelParams::member, value);                                 \
  } ZR_IMAGING_CATCH_RESULT

ZR_BUG_MODEL_FIELD(HorzRadiusPercent, horzRadius)
ZR_BUG_MODEL_FIELD(VertExtentPercent, vertExtent)
ZR_BUG_MODEL_FIELD(VertTopExtentPercent, vertTopExtent)
ZR_BUG_MODEL_FIELD(VertBotExtentPercent, vertBotExtent)
ZR_BUG_MODEL_FIELD(RotationAngle, rotation)
ZR_BUG_MODEL_FIELD(MaskOpacityPercent, opacity)
ZR_BUG_MODEL_FIELD(FeatherAmountPercent, feather)

uint32_t ZRPreviewBugModelGetConstraintBitfield(__ZRPreviewBugModel* model) try {
  // A null model answers 0, the same as a model with no bits set.
  return model ? model->Get().constraintBits : 0;
} ZR_IMAGING_CATCH_RETURN(0)

int32_t ZRPreviewBugModelSetConstraintBitfield(__ZRPreviewBugModel* model, uint32_t bits) try {
  ZR_IMAGING_REQUIRE(model, kZRBadArgumentErr);
  // The bits are stored as given, with no check and no effect on the other fields here.
  model->Update([&](CPreviewBugModel::State& state) { state.constraintBits = bits; });
  return kZRNoErr;
} ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewBugModelGetTargetOrientation(__ZRPreviewBugModel* model, ZROrientation* orientation) try {
  // This getter has a result code, so a null model is reported as an error instead of being read
  // as defaults. The caller's orientation isn't written in that case.
  ZR_IMAGING_REQUIRE(model, kZRBadArgumentErr);
  ZR_IMAGING_REQUIRE(orientation, kZRBadArgumentErr);
  *orientation = model->Get().targetOrientation;
  return kZRNoErr;
} ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewBugModelSetTargetOrientation(__ZRPreviewBugModel* model, const ZROrientation* orientation) try {
  ZR_IMAGING_REQUIRE(model, kZRBadArgumentErr);
  ZR_IMAGING_REQUIRE(orientation, kZRBadArgumentErr);
  // The orientation is taken or refused as a whole; after a refusal the model keeps its previous
  // one.
  if (!zrimaging::IsFiniteOrientation(*orientation)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  model->Update([&](CPreviewBugModel::State& state) { state.targetOrientation = *orientation; });
  return kZRNoErr;
} ZR_IMAGING_CATCH_RESULT

ZRSize ZRPreviewBugModelGetTargetSizeInPixels(__ZRPreviewBugModel* model) try {
  return model ? model->Get().targetSize : ZRSize{0, 0};
} ZR_IMAGING_CATCH_RETURN((ZRSize{0, 0}))

int32_t ZRPreviewBugModelSetTargetSizeInPixels(__ZRPreviewBugModel* model, ZRSize size) try {
  ZR_IMAGING_REQUIRE(model, kZRBadArgumentErr);
  // Zero is accepted and only negative sides are refused: 0 x 50 is stored, -1 x 50 is not.
  if (size.width < 0 || size.height < 0) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  model->Update([&](CPreviewBugModel::State& state) { state.targetSize = size; });
  return kZRNoErr;
} ZR_IMAGING_CATCH_RESULT

ZRRect ZRPreviewBugModelGetBugBoundsInImageCoords(__ZRPreviewBugModel* model) try {
  if (!model) return ZRRect{0, 0, 0, 0};
  // One copy of the State supplies both params and target size, so the bounds can't mix two states
  // of the model.
  const CPreviewBugModel::State state = model->Get();
  // The bounds follow the stored target size and no image is involved, so they depend on
  // ZRPreviewBugModelSetTargetSizeInPixels having been given the right size.
  return zrimaging::BugShapeBounds(state.params, state.targetSize);
} ZR_IMAGING_CATCH_RETURN((ZRRect{0, 0, 0, 0}))

CFDictionaryRef ZRPreviewBugModelCreateDictionaryFromModel(__ZRPreviewBugModel* model) try {
  ZR_IMAGING_REQUIRE(model, nullptr);
  // The dictionary carries the params alone. By the Core Foundation naming rule, the caller of
  // this Create function releases the result.
  CFDictionaryRef dictionary = zrimaging::CreateBugModelDictionary(model->Get().params);
  if (!dictionary) ZR_LOG_EVENT(kZRAllocationErr);
  return dictionary;
} ZR_IMAGING_CATCH_RETURN(nullptr)

int32_t ZRPreviewBugModelInitWithDictionary(__ZRPreviewBugModel* model, CFDictionaryRef dictionary) try {
  ZR_IMAGING_REQUIRE(model, kZRBadArgumentErr);
  ZR_IMAGING_REQUIRE(dictionary, kZRBadArgumentErr);
  // Read before Update is entered, so an exception from reading leaves the model as it was.
  const BugModelParams params = zrimaging::ReadBugModelDictionary(dictionary);
  // Replaces all params at once; constraint bits, target size and target orientation keep their
  // values.
  model->Update([&](CPreviewBugModel::State& state) { state.params = params; });
  return kZRNoErr;
} ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewBugModelApplyToImage(__ZRPreviewBugModel* model, __ZRImage* image) try {
  ZR_IMAGING_REQUIRE(model, kZRBadArgumentErr);
  ZR_IMAGING_REQUIRE(image, kZRBadArgumentErr);
  const ZRRect bounds = ZRImageGetBounds(image);
  // The bug is laid out over the image's own bounds, not the model's target size. The params are
  // read once, so a change made to the model during drawing doesn't split the mask.
  const zrimaging::BugCoverage bug(model->Get().params, bounds);
  return zrimaging::ChangeMaskImage(image, bounds, [&](const zrimaging::MaskFormat& format, zrimaging::MaskStrip& strip) {
    // Runs through the samples in step with the loops, which relies on packed rows with the planes
    // of a pixel side by side. In a strip 3 wide with 2 planes, the second pixel of the second row
    // starts at 1 * 3 * 2 + 1 * 2 = 8.
    size_t i = 0;
    for (int32_t y = strip.rect.y; y < strip.rect.y + strip.rect.height; ++y) {
      for (int32_t x = strip.rect.x; x < strip.rect.x + strip.rect.width; ++x) {
        for (int32_t p = 0; p < strip.planes; ++p, ++i) {
          // The present mask value goes into Apply, so the bug works on what is already there and
          // several models can be laid over one another. All planes of a pixel use the same x and
          // y.
          const double mask = zrimaging::SampleToUnit(format, strip.samples[i]);
          strip.samples[i] = zrimaging::UnitToSample(format, bug.Apply(mask, x, y));
        }
      }
    }
  });
} ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewBugModelApplyToTile(__ZRPreviewBugModel* model, __ZRTile* tile, ZRRect imageBounds) try {
  ZR_IMAGING_REQUIRE(model, kZRBadArgumentErr);
  ZR_IMAGING_REQUIRE(tile, kZRBadArgumentErr);
  zrimaging::MaskFormat format;
  const int32_t depth = ZRTileGetDepth(tile);
  // Pixels must be exactly one sample apart, since rows are loaded and stored below as unbroken
  // runs. At depth 16 the column step has to be 2; three interleaved 8-bit planes, with a step of
  // 3, are refused.
  if (!zrimaging::MaskFormatForDepth(depth, format) || ZRTileGetColBytes(tile) != depth / 8) {
    ZR_LOG_EVENT(kZRUnsupportedDepthErr);
    return kZRUnsupportedDepthErr;
  }
  const ZRRect tileRect = ZRTileGetBounds(tile);
  auto* pixels = static_cast<uint8_t*>(ZRTileGetDataPtr(tile));
  // Compared with the width in 64 bits below, so a large width can't overflow the product. A
  // negative row step fails that test as well, because the width is already known not to be
  // negative.
  const int32_t rowBytes = ZRTileGetRowBytes(tile);
  // Only pixels the tile's memory holds are touched.
  if (!pixels || tileRect.width < 0 || tileRect.height < 0 ||
      static_cast<int64_t>(rowBytes) < static_cast<int64_t>(tileRect.width) * (depth / 8)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  // An empty image has nothing to draw, which counts as success; returning here also means
  // BugCoverage isn't built over empty bounds.
  if (imageBounds.width <= 0 || imageBounds.height <= 0) return kZRNoErr;
  // A tile may reach past the image. For an image of 100 x 100 at the origin and a 64 x 64 tile at
  // (64, 64), only the 36 x 36 pixels from (64, 64) are drawn.
  const ZRRect area = ZRRectIntersect(tileRect, imageBounds);
  if (area.width <= 0 || area.height <= 0) return kZRNoErr;
  // Laid out over the whole image, not the tile, so that neighbouring tiles show parts of one and
  // the same shape.
  const zrimaging::BugCoverage bug(model->Get().params, imageBounds);
  // One row of the drawn area, reused for all rows.
  std::vector<double> row(static_cast<size_t>(area.width));
  for (int32_t y = area.y; y < area.y + area.height; ++y) {
    // The data pointer stands for the tile's top left pixel, so image coordinates are made
    // relative to it. With a tile at (-16, 0), an image at the origin, depth 16 and 128 bytes a
    // row, row 3 starts at 3 * 128 + 16 * 2 = 416.
    uint8_t* at = pixels + static_cast<int64_t>(y - tileRect.y) * rowBytes +
                  static_cast<int64_t>(area.x - tileRect.x) * (depth / 8);
    zrimaging::LoadSamples(format, at, row.size(), row.data());
    for (int32_t x = area.x; x < area.x + area.width; ++x) {
      // A reference, so the result replaces the loaded sample in place. Apply still gets x and y
      // in image coordinates; only the index is relative to the area.
      double& sample = row[static_cast<size_t>(x - area.x)];
      sample = zrimaging::UnitToSample(format, bug.Apply(zrimaging::SampleToUnit(format, sample), x, y));
    }
    // Writes back just the samples loaded, so row padding and pixels outside the image keep their
    // bytes.
    zrimaging::StoreSamples(format, row.data(), row.size(), at);
  }
  return kZRNoErr;
} ZR_IMAGING_CATCH_RESULT

void ZRPreviewBugModelDumpToLog(__ZRPreviewBugModel* model) try {
  // The empty second argument makes the macro return without a value, as a void function needs.
  ZR_IMAGING_REQUIRE(model, );
  const CPreviewBugModel::State state = model->Get();
  const BugModelParams& p = state.params;
  // Unpacks the shape code into its four bytes, highest first, with a closing 0 for %s. A code of
  // 0x61626364 would print as 'abcd'.
  const char shape[5] = {static_cast<char>(p.shape >> 24), static_cast<char>(p.shape >> 16),
                         static_cast<char>(p.shape >> 8), static_cast<char>(p.shape), 0};
  ZRLog(CFSTR("Bug model %p: shape '%s'%s, centre (%g, %g), radius %g, extent %g, top %g, bottom %g, "
              "rotation %g, opacity %g, feather %g, target %d x %d, constraint bits 0x%x"),
        static_cast<void*>(model), shape, p.inverted ? " inverted" : "", p.centerX, p.centerY, p.horzRadius,
        p.vertExtent, p.vertTopExtent, p.vertBotExtent, p.rotation, p.opacity, p.feather, state.targetSize.width,
        state.targetSize.height, state.constraintBits);
} ZR_IMAGING_CATCH_VOID
