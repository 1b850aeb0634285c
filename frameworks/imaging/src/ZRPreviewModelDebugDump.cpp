// The model's diagnostics: text descriptions of its layers, masks and data sources,
// written under fixed names into a folder the caller names.
#include "ZRImaging/ZRPreviewModel.h"

#include "ImagingCall.h"
#include "PreviewModel.h"

#include "ZRImaging/ZRPreviewDataSource.h"

#include <cerrno>
#include <cstdio>
#include <string>

using zrimaging::CoreRef;

namespace {

// Turns a model's layers, masks and data sources into readable text, which goes to a file in the
// caller's folder or to the log. The describing functions build strings from state snapshots, and
// WriteText stores them under names made from ids and levels, so a repeated dump replaces the
// earlier file. Four-byte codes are printed as characters, highest byte first, with a question
// mark for anything outside printable ASCII: 0x41420043 becomes "AB?C". The composite tile and
// texture dumps write a fixed sentence, since there is nothing of that kind to describe.
std::string Code(uint32_t code) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const char c = static_cast<char>((code >> shift) & 0xff);
    text += (c >= 0x20 && c < 0x7f) ? c : '?';
  }
  return text;
}

std::string DescribeSource(CPreviewDataSource* source, int32_t level) {
  if (!source) return "  no data source\n";
  ZRSize size{};
  int32_t rows = 0;
  int32_t columns = 0;
  std::string text = "  data source: mode '" + Code(source->GetImageMode()) + "', levels " +
                     std::to_string(source->GetMinMipLevel()) + " .. " + std::to_string(source->GetMaxMipLevel()) +
                     "\n";
  // The level line appears only if both calls succeed. A level the source cannot answer for is
  // left out without an error, and the mode and level range are still printed.
  if (source->GetLevelSize(level, size) == kZRNoErr && source->GetBlockGrid(level, 512, rows, columns) == kZRNoErr) {
    text += "  level " + std::to_string(level) + ": " + std::to_string(size.width) + " x " +
            std::to_string(size.height) + ", " + std::to_string(rows) + " x " + std::to_string(columns) +
            " blocks of 512\n";
  }
  return text;
}

std::string DescribeLayer(const CPreviewLayer::State& state) {
  std::string text = "layer " + std::to_string(state.id);
  switch (state.kind) {
    case CPreviewLayer::Kind::Group:
      text += " (group)";
      break;
    case CPreviewLayer::Kind::Overlay:
      text += " (overlay)";
      break;
    // Plain and uninitialised layers both come through here and get no label.
    default:
      break;
  }
  text += ": " + std::to_string(state.size.width) + " x " + std::to_string(state.size.height) + " '" +
          Code(state.mode) + "', " + std::to_string(state.masks.size()) + " masks\n";
  const ZROrientation& o = state.orientation;
  char line[256];
  // The call writes no more than the buffer holds and always ends the text. Each %g takes about a
  // dozen characters, so seven of them fit well within 256.
  std::snprintf(line, sizeof line, "  orientation: offset (%g, %g), scale (%g, %g), centre (%g, %g), angle %g\n",
                o.offsetX, o.offsetY, o.scaleX, o.scaleY, o.centerX, o.centerY, o.angle);
  text += line;
  for (size_t i = 0; i < state.facets.size(); ++i) {
    const CPreviewLayer::Facet& f = state.facets[i];
    // Facets are printed by flag value rather than index: index 0 shows as 1, index 1 as 2, index
    // 2 as 4. The temporary string behind the blend code lives until the call returns, so its
    // pointer is good for the whole call.
    std::snprintf(line, sizeof line, "  facet %d: %s, opacity %g, blend '%s'\n", 1 << i,
                  f.visible ? "visible" : "hidden", f.opacity, Code(static_cast<uint32_t>(f.blend)).c_str());
    text += line;
  }
  return text;
}

// Writes the text to folder/name; 0 or the errno of the failing step.
int32_t WriteText(const char* folder, const std::string& name, const std::string& text) {
  const std::string path = std::string(folder) + "/" + name;
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (!file) {
    // errno is saved first because logging may make calls that overwrite it.
    const int32_t error = errno;
    ZR_LOG_EVENT(error);
    return error;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  const int32_t error = errno;
  // fclose comes first in the condition so that the file is closed even after a short write. Its
  // result counts too, because buffered text may only reach the disk at this point.
  if (std::fclose(file) != 0 || !written) {
    // An errno of 0 would look like success to the caller, so the general error takes its place.
    ZR_LOG_EVENT(error ? error : kZRUnexpectedErr);
    return error ? error : kZRUnexpectedErr;
  }
  return kZRNoErr;
}

}  // namespace

int32_t ZRPreviewModelDebugDump(__ZRPreviewModel* model, const char* folder) try {
  ZR_IMAGING_REQUIRE(model, kZRBadArgumentErr);
  ZR_IMAGING_REQUIRE(folder, kZRBadArgumentErr);
  std::string text;
  // A model without layers gives an empty text, and an empty model.txt is still written and
  // reported as success.
  for (const CoreRef<CPreviewLayer>& layer : model->AllLayers()) text += DescribeLayer(layer->Get());
  return WriteText(folder, "model.txt", text);
} ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewModelDebugDumpImageForLayer(__ZRPreviewModel* model, int32_t layerID, int32_t level,
                                             const char* folder) try {
  ZR_IMAGING_REQUIRE(model, kZRBadArgumentErr);
  ZR_IMAGING_REQUIRE(folder, kZRBadArgumentErr);
  // Holding a reference keeps the layer alive while its text is built and written, even if it is
  // removed from the model meanwhile.
  const CoreRef<CPreviewLayer> layer = model->Find(layerID);
  if (!layer) {
    ZR_LOG_EVENT(kZRNotFoundErr);
    return kZRNotFoundErr;
  }
  // Taken once, so the layer's description and its data source come from the same state.
  const CPreviewLayer::State state = layer->Get();
  // Layer 3 at level 0 goes to layer-3-mip-0.txt. The level is not checked beforehand; one the
  // source rejects merely shortens the text.
  return WriteText(folder, "layer-" + std::to_string(layerID) + "-mip-" + std::to_string(level) + ".txt",
                   DescribeLayer(state) + DescribeSource(state.source.get(), level));
} ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewModelDebugDumpMaskForLayer(__ZRPreviewModel* model, int32_t layerID, int32_t maskID, int32_t level,
                                            const char* folder) try {
  ZR_IMAGING_REQUIRE(model, kZRBadArgumentErr);
  ZR_IMAGING_REQUIRE(folder, kZRBadArgumentErr);
  const CoreRef<CPreviewLayer> layer = model->Find(layerID);
  // A missing layer and a missing mask both fall through to the same not-found result at the end.
  if (layer) {
    for (const CoreRef<CPreviewMask>& mask : layer->Get().masks) {
      const CPreviewMask::State state = mask->Get();
      if (state.id != maskID) continue;
      const std::string text = "mask " + std::to_string(maskID) + " of layer " + std::to_string(layerID) + ": kind '" +
                               Code(state.kind) + "'" + (state.trimask ? ", trimask" : "") +
                               (state.bugTarget ? ", bug target" : "") + "\n" +
                               DescribeSource(state.source.get(), level);
      // Returning here ends the search at the first mask with the id, and the write's own error
      // becomes the result.
      return WriteText(folder,
                       "layer-" + std::to_string(layerID) + "-mask-" + std::to_string(maskID) + "-mip-" +
                           std::to_string(level) + ".txt",
                       text);
    }
  }
  ZR_LOG_EVENT(kZRNotFoundErr);
  return kZRNotFoundErr;
} ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewModelDebugDumpCompositeVRAMTiles(__ZRPreviewModel* model, int32_t row, int32_t column, int32_t level,
                                                  const char* folder) try {
  ZR_IMAGING_REQUIRE(model, kZRBadArgumentErr);
  ZR_IMAGING_REQUIRE(folder, kZRBadArgumentErr);
  // Row, column and level only shape the file name, so any values are accepted and each
  // combination gets its own file.
  return WriteText(folder,
                   "composite-" + std::to_string(row) + "-" + std::to_string(column) + "-mip-" +
                       std::to_string(level) + ".txt",
                   "The preview composites on the processor; it keeps no tiles on a graphics card.\n");
} ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewModelDebugDumpCompositeVRAMTileWithTexName(__ZRPreviewModel* model, int32_t textureID,
                                                            const char* folder) try {
  ZR_IMAGING_REQUIRE(model, kZRBadArgumentErr);
  ZR_IMAGING_REQUIRE(folder, kZRBadArgumentErr);
  // The texture id is used for the file name alone and is not looked up.
  return WriteText(folder, "texture-" + std::to_string(textureID) + ".txt",
                   "The preview composites on the processor; it keeps no textures.\n");
} ZR_IMAGING_CATCH_RESULT

void ZRPreviewModelDebugDumpResidentTileDB(__ZRPreviewModel* model) try {
  // The second argument is left empty because a void function has no value to return.
  ZR_IMAGING_REQUIRE(model, );
  for (const CoreRef<CPreviewLayer>& layer : model->AllLayers()) {
    const std::string text = DescribeLayer(layer->Get());
    // The text goes in as an argument, not as the format, because a mode or blend code may contain
    // a percent sign.
    ZRLogUTF8("%s", text.c_str());
  }
} ZR_IMAGING_CATCH_VOID
