/*
 * Carries out scripted events on the emulated host's documents. Execute picks a handler by event
 * code; the handler resolves the object named in the descriptor, checks that it can be changed,
 * edits the document's PSEmuContent and, for most edits, ends with host.Changed and a state name.
 * Crop, resize, rotate and profile handlers work on a copy of the content and move it back on
 * success, so a refusal leaves the document as it was. Other handlers edit in place. A handler's
 * kNotOurs makes Execute return false; other codes reach the caller through *result.
 */
#include "CPSEvents.h"

#include "CPSCodes.h"
#include "CPSPixelOps.h"
#include "CPSProfiles.h"
#include "CPSResolver.h"

#include <PSHostAPI/PIErrors.h>

#include <algorithm>
#include <cmath>
#include <new>

namespace CPSEvents {
namespace {

// Marks "the event is not one of ours" apart from the host's own answers.
constexpr int32_t kNotOurs = errPSCommandNotAvailable - 1;

// Rounds a non-negative measure to whole pixels: add 0.5 and cut the fraction.
int32_t Whole(double value) { return static_cast<int32_t>(value + 0.5); }

// A null descriptor, a missing key and a value of another type all give nullptr, so callers treat
// the three alike as "not given".
const CPSValue* Key(const CPSDescriptor* d, uint32_t key, DescriptorTypeID type) {
  if (!d) return nullptr;
  const CPSValue* value = d->Find(key);
  return value && value->type == type ? value : nullptr;
}

// A missing flag reads as false.
bool Flag(const CPSDescriptor* d, uint32_t key) {
  const CPSValue* value = Key(d, key, typeBoolean);
  return value && value->integer != 0;
}

// The object named by the reference under `key`.
int32_t Named(CPSHost& host, const CPSDescriptor* d, uint32_t key, CPSTarget& target) {
  const CPSValue* value = Key(d, key, typeObjectReference);
  // A missing reference is a malformed event (paramErr), while the resolver's own errors pass
  // through unchanged.
  if (!value) return paramErr;
  const int32_t result = CPSResolver::Resolve(host, *value->reference, target);
  // The events act inside documents: what lies outside any (the application and its
  // properties) is nothing they can change.
  if (result == noErr && !target.document) return errPSCommandNotAvailable;
  // With noErr, target.document is non-null and `d` was non-null too; the handlers rely on both
  // and dereference them without another check.
  return result;
}

// The class of a class reference under `key` (0 when it is none).
uint32_t ClassOf(const CPSDescriptor* d, uint32_t key) {
  const CPSValue* value = Key(d, key, typeObjectReference);
  // A class reference counts here when it is a single form: a longer chain names an object inside
  // another and gives 0.
  if (!value || value->reference->Forms().size() != 1 || value->reference->Forms().front().form != formClass) return 0;
  return value->reference->Forms().front().classID;
}

// A length in pixels from a unit float: pixels, points at `resolution` or percent of `whole`.
bool Pixels(const CPSValue* value, double resolution, int32_t whole, int32_t& pixels) {
  // A missing value fails here, so callers with optional sides test the pointer first and callers
  // with required sides let this refuse.
  if (!value) return false;
  double measure = value->number;
  // Examples: 36 points at resolution 144 are 36 * 144 / 72 = 72 pixels, and 50 percent of 801 is
  // 400.5, which rounds to 401. A unit float with another unit code is taken as pixels.
  if (value->type == typeUnitFloat) {
    if (value->code == PSCode::Points) measure = value->number * resolution / 72.0;
    else if (value->code == PSCode::Percent) measure = whole * value->number / 100.0;
  } else if (value->type != typeFloat && value->type != typeInteger) {
    return false;
  }
  // Integer values sit in a field of their own, so the number read above is replaced for them.
  if (value->type == typeInteger) measure = static_cast<double>(value->integer);
  // The finite test and the upper bound keep the cast in Whole within int32_t; zero passes and is
  // left to the operation to judge. On failure `pixels` keeps its old value.
  if (!std::isfinite(measure) || measure < 0 || measure > 300000.0) return false;
  pixels = Whole(measure);
  return true;
}

// The 'Rslt' of the descriptor into `resolution` when it has one: false for a value no
// document can have.
bool Resolution(const CPSDescriptor* d, double& resolution) {
  const CPSValue* value = Key(d, PSCode::Resolution, typeUnitFloat);
  // Without the key the caller's value stands, so callers load `resolution` with the document's
  // own before the call.
  if (!value) return true;
  // Written as !(x > 0) so that NaN is refused along with zero and negatives.
  if (!(value->number > 0.0) || !std::isfinite(value->number) || value->number > 1.0e6) return false;
  resolution = value->number;
  return true;
}

// Text that is present but empty is returned as it is; the fallback is for a missing key, another
// type or a null descriptor.
std::u16string TextOf(const CPSDescriptor* d, uint32_t key, const std::u16string& fallback) {
  const CPSValue* value = Key(d, key, typeChar);
  return value ? value->text : fallback;
}

// The text of an object's key (the object under `objectKey`).
const CPSDescriptor* ObjectOf(const CPSDescriptor* d, uint32_t key) {
  // The nullptr for a missing object can go straight into Key, Flag or TextOf, which accept it, so
  // nested lookups need no check in between.
  const CPSValue* value = Key(d, key, typeObject);
  return value ? value->object.get() : nullptr;
}

// The layer vector runs from bottom to top, so "above" is the next higher index: with the target
// at 2 the layer goes in at 3. Without a target it goes on top. The new layer becomes the sole
// selection.
void InsertAbove(PSEmuContent& content, PSEmuLayer layer) {
  const int32_t target = content.PositionOfID(content.TargetID());
  const size_t at = target < 0 ? content.layers.size() : static_cast<size_t>(target) + 1;
  const int32_t id = layer.id;
  content.layers.insert(content.layers.begin() + static_cast<std::ptrdiff_t>(at), std::move(layer));
  content.targetIDs.assign(1, id);
}

// Derived from the count: with LayerCount() at 3 the name is "Layer 4". It is not compared with
// the names in use.
std::u16string NextLayerName(const PSEmuContent& content) {
  return u"Layer " + PSEmuUtf16(std::to_string(content.LayerCount() + 1));
}

// ---- events ----

int32_t Select(CPSHost& host, const CPSDescriptor* d) {
  CPSTarget target;
  int32_t result = Named(host, d, PSCode::Null, target);
  if (result != noErr) return result;
  PSEmuDocument& document = *target.document;
  switch (target.kind) {
    case CPSObjectKind::Layer: {
      PSEmuContent& content = document.content;
      const CPSValue* modifier = Key(d, host.mIDs.ToTypeID("selectionModifier"), typeEnumerated);
      std::vector<int32_t>& ids = content.targetIDs;
      if (modifier && static_cast<uint32_t>(modifier->integer) == host.mIDs.ToTypeID("removeFromSelection")) {
        // Removing a layer that is not selected changes nothing, and removing the last one leaves
        // the selection empty; handlers that need a target must allow for that.
        ids.erase(std::remove(ids.begin(), ids.end(), target.layerID), ids.end());
      } else if (modifier && (static_cast<uint32_t>(modifier->integer) == host.mIDs.ToTypeID("addToSelection") ||
                              static_cast<uint32_t>(modifier->integer) == host.mIDs.ToTypeID("addToSelectionContinuous"))) {
        // Ids stay unique in the list: a repeated id would make Duplicate copy the layer twice and
        // Merge count its position twice.
        if (std::find(ids.begin(), ids.end(), target.layerID) == ids.end()) ids.push_back(target.layerID);
      } else {
        ids.assign(1, target.layerID);
      }
      if (Flag(d, PSCode::MakeVisible)) content.LayerWithID(target.layerID)->visible = true;
      return noErr;
    }
    case CPSObjectKind::Channel: {
      std::vector<int32_t>& active = document.activeChannels;
      // Channel 0 is recorded as an empty list, while other channel numbers are stored as they
      // are.
      if (target.channel == 0) {
        active.clear();
      } else if (Flag(d, PSCode::Extend)) {
        if (std::find(active.begin(), active.end(), target.channel) == active.end()) active.push_back(target.channel);
      } else {
        active.assign(1, target.channel);
      }
      return noErr;
    }
    case CPSObjectKind::Document:
      // Changes which document host.Current() style handlers work on; the document itself is
      // untouched.
      host.mCurrentDocumentID = document.documentID;
      return noErr;
    case CPSObjectKind::HistoryState:
      // The content is copied out of the history and the list keeps its length, so later states
      // can still be selected afterwards.
      document.content = document.history[static_cast<size_t>(target.index)].content;
      document.currentState = target.index;
      return noErr;
    case CPSObjectKind::Snapshot:
      // Restores the content alone: currentState still points into the history list, to which
      // snapshots do not belong.
      document.content = document.snapshots[static_cast<size_t>(target.index)].content;
      return noErr;
    default:
      return errPSCommandNotAvailable;
  }
}

int32_t ShowHide(CPSHost& host, const CPSDescriptor* d, bool show) {
  CPSTarget target;
  const int32_t result = Named(host, d, PSCode::Null, target);
  if (result != noErr) return result;
  PSEmuContent& content = target.document->content;
  if (target.kind == CPSObjectKind::Layer) {
    content.LayerWithID(target.layerID)->visible = show;
  } else if (target.kind == CPSObjectKind::Channel && target.channel > content.colourPlanes) {
    // Channels are numbered from 1 with the colour planes first, then the alphas: with 3 colour
    // planes, channel 5 is alphas[5 - 3 - 1], the second alpha.
    content.alphas[static_cast<size_t>(target.channel - content.colourPlanes - 1)].visible = show;
  } else if (target.kind != CPSObjectKind::Channel) {
    return errPSCommandNotAvailable;
  }
  // Visibility marks the document dirty directly, without host.Changed and so without a state
  // name.
  target.document->dirty = true;
  return noErr;
}

int32_t Crop(CPSHost& host, const CPSDescriptor* d) {
  PSEmuDocument* document = host.Current();
  if (!document) return errAENoSuchObject;
  // All steps below work on this copy; the document is replaced at the end, when nothing can be
  // refused any more.
  PSEmuContent content = document->content;
  const CPSValue* angle = Key(d, PSCode::Angle, typeUnitFloat);
  if (angle && angle->number != 0.0) return errPSCommandNotAvailable;  // only straight crops
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  if (const CPSDescriptor* rect = ObjectOf(d, PSCode::To)) {
    const double r = content.hResolution;
    // All four sides are required, since Pixels refuses a missing one. Percentages refer to the
    // width for left and right and to the height for top and bottom: 25 percent as Left in an 800
    // pixel wide document is 200.
    if (!Pixels(rect->Find(PSCode::Left), r, content.width, left) || !Pixels(rect->Find(PSCode::Top), r, content.height, top) ||
        !Pixels(rect->Find(PSCode::Right), r, content.width, right) ||
        !Pixels(rect->Find(PSCode::Bottom), r, content.height, bottom))
      return paramErr;
  } else {
    return errPSCommandNotAvailable;
  }
  // Comes before the new resolution is read, and the sides were converted with the old one: points
  // in the rectangle refer to the document as it stands before the crop.
  if (!CPSPixelOps::Crop(content, left, top, right, bottom)) return paramErr;
  double resolution = content.hResolution;
  if (!Resolution(d, resolution)) return paramErr;
  content.hResolution = content.vResolution = resolution;
  document->content = std::move(content);
  host.Changed(*document, u"Crop");
  return noErr;
}

// The planes of the content: every layer's colour, transparency and mask, the alpha
// channels and the selection.
uint64_t PlaneCount(const PSEmuContent& content) {
  // Example: one layer with 3 colour planes, transparency and a mask gives 5; one alpha channel
  // and a selection make it 7.
  uint64_t planes = content.alphas.size() + (content.hasSelection ? 1 : 0);
  for (const PSEmuLayer& layer : content.layers)
    planes += layer.colour.size() + (layer.transparency.bytes.empty() ? 0 : 1) + (layer.hasMask ? 1 : 0);
  return planes;
}

// Whether the host can hold the content's planes at the new size: a size it cannot is
// refused before any plane of it is made. Whatever the document holds (no layer at all,
// layers without pixels), its merged image, which the composite and every save make,
// needs its colour planes at that size.
bool HostCanHold(const CPSHost& host, const PSEmuContent& content, int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return true;  // refused by the operation itself
  // Widened before multiplying: sides may reach 300000 each, and their product of 90,000,000,000
  // does not fit in 32 bits.
  const uint64_t samples = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
  const uint64_t planes = std::max<uint64_t>(PlaneCount(content), static_cast<uint64_t>(std::max(content.colourPlanes, 1)));
  // Example: 4 planes of 10000 by 10000 at 2 bytes per sample need 800,000,000 bytes. A need equal
  // to the limit is still accepted.
  return planes * samples * content.BytesPerSample() <= host.MaxDocumentBytes();
}

int32_t ImageSize(CPSHost& host, const CPSDescriptor* d) {
  PSEmuDocument* document = host.Current();
  if (!document) return errAENoSuchObject;
  PSEmuContent content = document->content;
  double resolution = content.hResolution;
  // Read before the sides, because sides given in points are converted at the new resolution: 72
  // points with a new resolution of 144 become 144 pixels, whatever the old resolution was.
  if (!Resolution(d, resolution)) return paramErr;
  const CPSValue* w = d ? d->Find(PSCode::Width) : nullptr;
  const CPSValue* h = d ? d->Find(PSCode::Height) : nullptr;
  // Without either side no pixel is resampled and the event changes just the resolution.
  if (w || h) {
    int32_t width = 0, height = 0;
    if (w && !Pixels(w, resolution, content.width, width)) return paramErr;
    if (h && !Pixels(h, resolution, content.height, height)) return paramErr;
    // One side alone keeps the proportions.
    if (!w) width = Whole(static_cast<double>(content.width) * height / content.height);
    // The width is known by now. Example: an 800 by 600 document given a width of 400 alone gets
    // 600 * 400 / 800 = 300 as its height.
    if (!h) height = Whole(static_cast<double>(content.height) * width / content.width);
    // Must stay ahead of the resampling, which allocates the planes at the new size, and after the
    // missing side has been worked out.
    if (!HostCanHold(host, content, width, height)) return memFullErr;
    const CPSValue* interpolation = Key(d, PSCode::Interpolation, typeEnumerated);
    // A missing or different interpolation value selects the other method, so nearest has to be
    // asked for explicitly.
    const bool nearest = interpolation && static_cast<uint32_t>(interpolation->integer) == PSFourCC("Nrst");
    if (!CPSPixelOps::ImageSize(content, width, height, !nearest)) return paramErr;
  }
  content.hResolution = content.vResolution = resolution;
  document->content = std::move(content);
  host.Changed(*document, u"Image Size");
  return noErr;
}

int32_t CanvasSize(CPSHost& host, const CPSDescriptor* d) {
  PSEmuDocument* document = host.Current();
  if (!document) return errAENoSuchObject;
  PSEmuContent content = document->content;
  // The canvas grows or shrinks about its centre; an absent anchor means the same as a centred
  // one, and other anchors are refused.
  for (uint32_t key : {PSFourCC("Hrzn"), PSFourCC("Vrtc")}) {
    const CPSValue* anchor = Key(d, key, typeEnumerated);
    if (anchor && static_cast<uint32_t>(anchor->integer) != PSFourCC("Cntr")) return errPSCommandNotAvailable;
  }
  // Starts from the present size, so a side that is not given stays as it is, unlike ImageSize,
  // which scales it in proportion.
  int32_t width = content.width, height = content.height;
  const CPSValue* w = d ? d->Find(PSCode::Width) : nullptr;
  const CPSValue* h = d ? d->Find(PSCode::Height) : nullptr;
  if ((w && !Pixels(w, content.hResolution, content.width, width)) || (h && !Pixels(h, content.vResolution, content.height, height)))
    return paramErr;
  if (!HostCanHold(host, content, width, height)) return memFullErr;
  if (!CPSPixelOps::CanvasSize(content, width, height)) return paramErr;
  document->content = std::move(content);
  host.Changed(*document, u"Canvas Size");
  return noErr;
}

int32_t Rotate(CPSHost& host, const CPSDescriptor* d) {
  PSEmuDocument* document = host.Current();
  // A reference may name a document other than the current one. The null test comes after this
  // block, so an event with a reference works even when no document is current.
  if (d && d->Has(PSCode::Null)) {
    CPSTarget target;
    const int32_t result = Named(host, d, PSCode::Null, target);
    if (result != noErr) return result;
    if (target.kind != CPSObjectKind::Document) return errPSCommandNotAvailable;
    document = target.document;
  }
  if (!document) return errAENoSuchObject;
  const CPSValue* angle = Key(d, PSCode::Angle, typeUnitFloat);
  // Whole degrees are required, so the cast below loses nothing.
  if (!angle || !std::isfinite(angle->number) || angle->number != std::floor(angle->number)) return paramErr;
  PSEmuContent content = document->content;
  // fmod keeps the sign and brings the angle between -360 and 360, which fits the cast: 450
  // becomes 90 and -450 becomes -90. The pixel operation decides which of these it can perform.
  if (!CPSPixelOps::Rotate(content, static_cast<int32_t>(std::fmod(angle->number, 360.0)))) return errPSCommandNotAvailable;
  document->content = std::move(content);
  host.Changed(*document, u"Rotate Canvas");
  return noErr;
}

int32_t MakeLayer(CPSHost& host, PSEmuDocument& document, const CPSDescriptor* d) {
  PSEmuContent& content = document.content;
  const CPSDescriptor* usingObject = ObjectOf(d, PSCode::Using);
  // The default name is formed before the insertion, so the count behind it does not yet include
  // the new layer.
  PSEmuLayer layer = content.NewLayer(TextOf(usingObject, PSCode::Name, NextLayerName(content)));
  InsertAbove(content, std::move(layer));
  host.Changed(document, u"New Layer");
  return noErr;
}

// A group is a pair of marker layers in the flat stack, GroupEnd below and GroupStart above its
// members. The pair encloses everything from the lowest to the highest selected layer, including
// unselected layers in between.
int32_t MakeGroup(CPSHost& host, PSEmuDocument& document, const CPSDescriptor* d) {
  PSEmuContent& content = document.content;
  if (content.targetIDs.empty()) return errPSCommandNotAvailable;
  // Starting values beyond both ends, so that the first position found replaces both.
  int32_t low = static_cast<int32_t>(content.layers.size()), high = -1;
  for (int32_t id : content.targetIDs) {
    const int32_t position = content.PositionOfID(id);
    // The background is refused because the end marker would have to go beneath it, and it must
    // stay at the bottom. The whole selection is checked before the stack is touched.
    if (position < 0 || content.layers[static_cast<size_t>(position)].background) return errPSCommandNotAvailable;
    low = std::min(low, position);
    high = std::max(high, position);
  }
  PSEmuLayer end;
  end.id = content.nextLayerID++;
  end.name = u"</Layer group>";
  end.kind = PSEmuLayerKind::GroupEnd;
  PSEmuLayer start;
  start.id = content.nextLayerID++;
  start.name = TextOf(ObjectOf(d, PSCode::Using), PSCode::Name, u"Group 1");
  start.kind = PSEmuLayerKind::GroupStart;
  // Kept aside because `start` is moved into the stack before the selection is set.
  const int32_t startID = start.id;
  // The upper marker goes in first so that `low` is still valid for the lower one. Example: with
  // layers 1 and 3 selected, the start goes in at 4 and the end at 1, which leaves the start at 5
  // and the members at 2 to 4.
  content.layers.insert(content.layers.begin() + high + 1, std::move(start));
  content.layers.insert(content.layers.begin() + low, std::move(end));
  content.targetIDs.assign(1, startID);
  host.Changed(document, u"Group Layers");
  return noErr;
}

int32_t MakeSnapshot(CPSHost& host, PSEmuDocument& document, const CPSDescriptor* d) {
  // Without a From key the snapshot takes the stored content of the current history state.
  size_t state = static_cast<size_t>(document.currentState);
  if (d && d->Has(PSCode::From)) {
    CPSTarget from;
    const int32_t result = Named(host, d, PSCode::From, from);
    if (result != noErr) return result;
    // The index counts within the history of the document it was resolved in, so a state of
    // another document would pick an unrelated entry here.
    if (from.kind != CPSObjectKind::HistoryState || from.document != &document) return errPSCommandNotAvailable;
    state = static_cast<size_t>(from.index);
  }
  const std::u16string fallback = u"Snapshot " + PSEmuUtf16(std::to_string(document.snapshots.size() + 1));
  document.snapshots.push_back(PSEmuHistoryState{TextOf(d, PSCode::Name, fallback), document.history[state].content});
  return noErr;
}

int32_t MakeMask(CPSHost& host, PSEmuDocument& document, const CPSDescriptor* d) {
  PSEmuContent& content = document.content;
  PSEmuLayer* layer = content.LayerWithID(content.TargetID());
  // One mask per layer, and on pixel layers alone: group markers and the background take none. A
  // null layer means that nothing is targeted.
  if (!layer || layer->background || layer->hasMask || layer->kind != PSEmuLayerKind::Pixel) return errPSCommandNotAvailable;
  const CPSValue* how = Key(d, PSCode::Using, typeEnumerated);
  // Reveal-all is the default when no enumerated value is given.
  const uint32_t value = how ? static_cast<uint32_t>(how->integer) : PSCode::RevealAll;
  if (value == PSCode::HideAll) {
    layer->mask = content.BlankPlane();
  } else if (value == PSCode::RevealAll) {
    layer->mask = content.FullPlane();
  } else if (value == PSFourCC("RvlS") && content.hasSelection) {
    layer->mask = content.selection;
  } else {
    return errPSCommandNotAvailable;
  }
  layer->hasMask = true;
  layer->maskEnabled = true;
  host.Changed(document, u"Add Layer Mask");
  return noErr;
}

// Turns a layer into the background: it moves to the bottom and loses its transparency
// over white.
void ToBackground(PSEmuContent& content, size_t position) {
  // The layer is taken out of the stack first, so the scratch copy below does not carry a
  // moved-from layer along.
  PSEmuLayer layer = std::move(content.layers[position]);
  content.layers.erase(content.layers.begin() + static_cast<std::ptrdiff_t>(position));
  PSEmuContent single = content;
  single.layers.assign(1, layer);
  // Made visible in the scratch copy so that a hidden layer still contributes its pixels; the real
  // layer keeps its own visibility.
  single.layers[0].visible = true;
  // Flattening a document that holds just this layer yields its colour over white. Of the result,
  // the colour planes alone are taken back.
  CPSPixelOps::Flatten(single);
  layer.colour = std::move(single.layers[0].colour);
  layer.transparency = PSEmuPlane();
  layer.background = true;
  layer.opacity = 255;
  layer.name = u"Background";
  // Index 0 is the bottom of the stack, the one place for a background.
  content.layers.insert(content.layers.begin(), std::move(layer));
}

int32_t MakeBackground(CPSHost& host, PSEmuDocument& document, const CPSDescriptor* d) {
  PSEmuContent& content = document.content;
  // A document has at most one background.
  if (content.HasBackground()) return errPSCommandNotAvailable;
  int32_t id = content.TargetID();
  if (d && d->Has(PSCode::Using)) {
    CPSTarget target;
    const int32_t result = Named(host, d, PSCode::Using, target);
    if (result != noErr) return result;
    if (target.kind != CPSObjectKind::Layer) return errPSCommandNotAvailable;
    id = target.layerID;
  }
  // Negative when there is no target layer; group markers are refused by the kind test that
  // follows.
  const int32_t position = content.PositionOfID(id);
  if (position < 0 || content.layers[static_cast<size_t>(position)].kind != PSEmuLayerKind::Pixel) return errPSCommandNotAvailable;
  ToBackground(content, static_cast<size_t>(position));
  host.Changed(document, u"Background From Layer");
  return noErr;
}

int32_t Make(CPSHost& host, const CPSDescriptor* d) {
  PSEmuDocument* document = host.Current();
  uint32_t made = ClassOf(d, PSCode::Null);
  // A new channel may also be named by a class value under "Nw  " (the layer-mask form).
  if (made == 0) {
    const CPSValue* item = Key(d, PSCode::New, typeType);
    if (item) made = item->code;
  }
  // Comes before the document test: an event that names no class is declined as not ours even when
  // no document is open.
  if (made == 0) return kNotOurs;
  if (!document) return errAENoSuchObject;
  if (made == PSCode::Layer) return MakeLayer(host, *document, d);
  if (made == host.mIDs.ToTypeID("layerSection")) return MakeGroup(host, *document, d);
  if (made == PSCode::Snapshot) return MakeSnapshot(host, *document, d);
  if (made == PSCode::BackgroundLayer) return MakeBackground(host, *document, d);
  // Of the channel forms, the layer mask is the one handled here: the type code of the enumerated
  // Using value identifies it, and its integer later selects the kind of mask. Other channel
  // requests fall through to kNotOurs.
  if (made == PSCode::Channel && Key(d, PSCode::Using, typeEnumerated) &&
      Key(d, PSCode::Using, typeEnumerated)->code == PSCode::UserMask)
    return MakeMask(host, *document, d);
  return kNotOurs;
}

int32_t Duplicate(CPSHost& host, const CPSDescriptor* d) {
  CPSTarget target;
  int32_t result = Named(host, d, PSCode::Null, target);
  if (result != noErr) return result;
  if (target.kind == CPSObjectKind::Selection) {
    // The selection becomes an alpha channel, of this or of another document.
    if (!target.document->content.hasSelection) return errPSCommandNotAvailable;
    PSEmuDocument* into = target.document;
    // `d` needs no null test, since Named has already succeeded with it.
    if (d->Has(PSCode::To)) {
      CPSTarget destination;
      if ((result = Named(host, d, PSCode::To, destination)) != noErr) return result;
      if (destination.kind != CPSObjectKind::Document) return errPSCommandNotAvailable;
      into = destination.document;
    }
    PSEmuContent& content = into->content;
    const PSEmuContent& source = target.document->content;
    // The selection plane is copied sample for sample without scaling or conversion, so size and
    // depth must agree. Within one document this holds trivially.
    if (content.width != source.width || content.height != source.height || content.Depth() != source.Depth())
      return errPSCommandNotAvailable;
    PSEmuAlpha alpha;
    alpha.name = TextOf(d, PSCode::Name, u"Alpha " + PSEmuUtf16(std::to_string(content.alphas.size() + 1)));
    alpha.plane = source.selection;
    content.alphas.push_back(std::move(alpha));
    host.Changed(*into, u"Duplicate Channel");
    return noErr;
  }
  if (target.kind == CPSObjectKind::Layer) {
    PSEmuContent& content = target.document->content;
    // The target enumeration names every selected layer; each is copied above itself and
    // the copies become the selection.
    const CPSValue* named = Key(d, PSCode::Null, typeObjectReference);
    // Named resolved this same reference, so the value exists.
    const CPSReferenceForm& form = named->reference->Forms().front();
    std::vector<int32_t> sources(1, target.layerID);
    if (form.form == formEnumerated && form.enumValue == PSCode::Target && content.targetIDs.size() > 1)
      sources = content.targetIDs;
    // All sources are checked before the first copy is made, so a refusal leaves the stack
    // unchanged.
    for (int32_t source : sources) {
      const int32_t position = content.PositionOfID(source);
      if (position < 0 || content.layers[static_cast<size_t>(position)].kind != PSEmuLayerKind::Pixel)
        return errPSCommandNotAvailable;
    }
    std::vector<int32_t> copies;
    for (int32_t source : sources) {
      // Looked up afresh for each source, because every inserted copy shifts the layers above it.
      // Example: with sources at 1 and 2, the first copy lands at 2, the second source is then at
      // 3 and its copy lands at 4.
      const int32_t position = content.PositionOfID(source);
      PSEmuLayer copy = content.layers[static_cast<size_t>(position)];
      copy.id = content.nextLayerID++;
      // A given name applies to a single layer; several copies take their sources' names with "
      // copy" added, so that they do not all share one.
      copy.name = sources.size() == 1 ? TextOf(d, PSCode::Name, copy.name + u" copy") : copy.name + u" copy";
      // The copy of a background becomes an ordinary layer, which needs a transparency plane; it
      // starts fully opaque.
      if (copy.background) {
        copy.background = false;
        copy.transparency = content.FullPlane();
      }
      copies.push_back(copy.id);
      content.layers.insert(content.layers.begin() + position + 1, std::move(copy));
    }
    content.targetIDs = copies;
    host.Changed(*target.document, u"Duplicate Layer");
    return noErr;
  }
  if (target.kind == CPSObjectKind::Document) {
    PSEmuDocument& source = *target.document;
    PSEmuDocument* copy = host.AddDocument(source.content, TextOf(d, PSCode::Name, source.title + u" copy"), u"Duplicate");
    // Set by hand, since the duplicate has not been saved under its new title.
    copy->dirty = true;
    return noErr;
  }
  return kNotOurs;
}

// The id must name a layer in the stack, because its position is used as an index right away. A
// group is removed through its start marker; asking for the end marker is refused.
int32_t DeleteLayer(CPSHost& host, PSEmuDocument& document, int32_t id) {
  PSEmuContent& content = document.content;
  int32_t position = content.PositionOfID(id);
  size_t first = static_cast<size_t>(position), last = static_cast<size_t>(position);
  if (content.layers[last].kind == PSEmuLayerKind::GroupEnd) return errPSCommandNotAvailable;
  if (content.layers[last].kind == PSEmuLayerKind::GroupStart) {
    // The group goes with its contents: down to its matching end.
    int32_t depth = 0;
    // Walks down from the start marker, counting nested groups. Example, from the bottom:
    // background, end A, end B, layer, start B, start A. For A at 5, start B raises the depth to
    // 1, end B lowers it to 0, and end A at 1 finds 0 and matches, so 1 to 5 go.
    for (size_t i = last; i-- > 0;) {
      if (content.layers[i].kind == PSEmuLayerKind::GroupStart) ++depth;
      // The order of the two tests matters: the depth drops at end markers alone.
      if (content.layers[i].kind == PSEmuLayerKind::GroupEnd && depth-- == 0) {
        first = i;
        break;
      }
    }
  }
  if (first == 0 && last + 1 == content.layers.size()) return errPSCommandNotAvailable;  // the last layer stays
  content.layers.erase(content.layers.begin() + static_cast<std::ptrdiff_t>(first),
                       content.layers.begin() + static_cast<std::ptrdiff_t>(last) + 1);
  std::vector<int32_t>& ids = content.targetIDs;
  // Members of a deleted group may have been selected too, so ids without a layer are dropped from
  // the selection.
  ids.erase(std::remove_if(ids.begin(), ids.end(), [&](int32_t t) { return !content.LayerWithID(t); }), ids.end());
  // An emptied selection moves to the layer just below the removed range, or to the new bottom
  // layer when the range began at 0.
  if (ids.empty() && !content.layers.empty())
    ids.assign(1, content.layers[first > 0 ? first - 1 : 0].id);
  host.Changed(document, u"Delete Layer");
  return noErr;
}

int32_t Delete(CPSHost& host, const CPSDescriptor* d) {
  CPSTarget target;
  const int32_t result = Named(host, d, PSCode::Null, target);
  if (result != noErr) return result;
  PSEmuDocument& document = *target.document;
  switch (target.kind) {
    case CPSObjectKind::Layer:
      return DeleteLayer(host, document, target.layerID);
    case CPSObjectKind::HistoryState:
      // A state goes with every state after it; the document returns to the one before.
      if (target.index == 0) return errPSCommandNotAvailable;
      // Example: deleting state 3 keeps states 0 to 2, makes 2 the current one and restores its
      // content. State 0 has no predecessor to return to and is refused above.
      document.history.resize(static_cast<size_t>(target.index));
      document.currentState = target.index - 1;
      document.content = document.history.back().content;
      return noErr;
    case CPSObjectKind::Snapshot:
      document.snapshots.erase(document.snapshots.begin() + target.index);
      return noErr;
    case CPSObjectKind::Channel: {
      PSEmuContent& content = document.content;
      // Colour channels belong to the colour mode and cannot be deleted; alphas are numbered after
      // them.
      if (target.channel <= content.colourPlanes) return errPSCommandNotAvailable;
      content.alphas.erase(content.alphas.begin() + (target.channel - content.colourPlanes - 1));
      // Alphas above the deleted one move down by one number, so stored active numbers could name
      // the wrong channel.
      document.activeChannels.clear();
      host.Changed(document, u"Delete Channel");
      return noErr;
    }
    default:
      return errPSCommandNotAvailable;
  }
}

int32_t Set(CPSHost& host, const CPSDescriptor* d) {
  CPSTarget target;
  const int32_t result = Named(host, d, PSCode::Null, target);
  if (result != noErr) return result;
  PSEmuDocument& document = *target.document;
  PSEmuContent& content = document.content;
  if (target.kind == CPSObjectKind::Selection) {
    const CPSValue* to = Key(d, PSCode::To, typeEnumerated);
    // Whole-canvas and empty selections are the two forms handled; a rectangle or other object
    // under To is refused.
    if (!to) return errPSCommandNotAvailable;
    if (static_cast<uint32_t>(to->integer) == PSCode::All) {
      content.selection = content.FullPlane();
      content.hasSelection = true;
    } else if (static_cast<uint32_t>(to->integer) == PSCode::None) {
      content.selection = PSEmuPlane();
      content.hasSelection = false;
    } else {
      return errPSCommandNotAvailable;
    }
    host.Changed(document, u"Select");
    return noErr;
  }
  if (target.kind != CPSObjectKind::Layer) return errPSCommandNotAvailable;
  const CPSDescriptor* to = ObjectOf(d, PSCode::To);
  if (!to) return paramErr;
  // Stays valid to the end, since nothing below inserts or erases layers.
  PSEmuLayer* layer = content.LayerWithID(target.layerID);
  std::u16string state = u"Layer Properties";
  if (layer->background) {
    // Setting the background's properties turns it into an ordinary layer. It gets an id of
    // its own: callers take ids 0 and 1 to mean the background.
    const int32_t id = content.nextLayerID++;
    // The selection refers to layers by id, so it is updated while layer->id still holds the old
    // one.
    std::replace(content.targetIDs.begin(), content.targetIDs.end(), layer->id, id);
    layer->id = id;
    layer->background = false;
    layer->transparency = content.FullPlane();
    // A default: a name in the descriptor replaces it below.
    layer->name = u"Layer 0";
    state = u"Layer From Background";
  }
  if (const CPSValue* name = Key(to, PSCode::Name, typeChar)) layer->name = name->text;
  if (const CPSValue* opacity = Key(to, PSCode::Opacity, typeUnitFloat)) {
    if (!std::isfinite(opacity->number)) return paramErr;
    // Percent to the range 0 to 255: 50 becomes 127.5 and rounds to 128, while 120 is clamped to
    // 100 and gives 255.
    layer->opacity = Whole(std::clamp(opacity->number, 0.0, 100.0) * 255.0 / 100.0);
  }
  if (const CPSValue* mode = Key(to, PSCode::Mode, typeEnumerated)) layer->blendMode = static_cast<uint32_t>(mode->integer);
  host.Changed(document, state);
  return noErr;
}

int32_t Merge(CPSHost& host) {
  PSEmuDocument* document = host.Current();
  if (!document) return errAENoSuchObject;
  PSEmuContent& content = document->content;
  std::vector<size_t> positions;
  // Group markers and ids without a layer are passed over, so the number of positions, not of
  // selected ids, decides between merging down and merging together.
  for (int32_t id : content.targetIDs) {
    const int32_t position = content.PositionOfID(id);
    if (position >= 0 && content.layers[static_cast<size_t>(position)].kind == PSEmuLayerKind::Pixel)
      positions.push_back(static_cast<size_t>(position));
  }
  if (positions.empty()) return errPSCommandNotAvailable;
  // The selection is in the order of clicking; sorting gives bottom to top, as the composite
  // needs, and puts the top-most layer last.
  std::sort(positions.begin(), positions.end());
  if (positions.size() == 1) {
    // Merge down: onto the next pixel layer below.
    const size_t upper = positions.front();
    // The layer directly beneath must be a pixel layer: a group marker in between blocks the
    // merge, and the bottom layer has nothing to merge onto.
    if (upper == 0 || content.layers[upper - 1].kind != PSEmuLayerKind::Pixel) return errPSCommandNotAvailable;
    CPSPixelOps::MergeDown(content, upper, upper - 1);
    // The merged pixels are in the lower layer, at upper - 1, so that one becomes the target.
    content.targetIDs.assign(1, content.layers[upper - 1].id);
    host.Changed(*document, u"Merge Down");
    return noErr;
  }
  // The selected layers merge into the top-most of them, which keeps its name and id.
  PSEmuContent selected = content;
  selected.layers.clear();
  for (size_t position : positions) {
    selected.layers.push_back(content.layers[position]);
    // Hidden layers that are selected take part in the merge as if visible.
    selected.layers.back().visible = true;
  }
  std::vector<PSEmuPlane> colour;
  PSEmuPlane transparency;
  CPSPixelOps::Composite(selected, colour, transparency);
  PSEmuLayer& top = content.layers[positions.back()];
  // Taken before the erasing below, which shifts the layers and leaves the reference `top`
  // pointing at the wrong one.
  const int32_t topID = top.id;
  top.colour = std::move(colour);
  // The composite already includes opacity and mask; keeping either on the result would apply it
  // twice.
  top.opacity = 255;
  top.hasMask = false;
  top.mask = PSEmuPlane();
  if (!top.background) top.transparency = std::move(transparency);
  // Erases from the highest position down, leaving out the last entry, which is the merged layer.
  // With positions 1, 3 and 5 it removes 3, then 1; the other way round, the first removal would
  // shift the second.
  for (size_t k = positions.size() - 1; k-- > 0;)
    content.layers.erase(content.layers.begin() + static_cast<std::ptrdiff_t>(positions[k]));
  content.targetIDs.assign(1, topID);
  host.Changed(*document, u"Merge Layers");
  return noErr;
}

int32_t MoveLayer(CPSHost& host, const CPSDescriptor* d) {
  CPSTarget target;
  int32_t result = Named(host, d, PSCode::Null, target);
  if (result != noErr) return result;
  if (target.kind != CPSObjectKind::Layer) return errPSCommandNotAvailable;
  const CPSValue* to = Key(d, PSCode::To, typeObjectReference);
  if (!to || to->reference->Forms().size() != 1) return errPSCommandNotAvailable;
  const CPSReferenceForm& form = to->reference->Forms().front();
  PSEmuContent& content = target.document->content;
  const int32_t from = content.PositionOfID(target.layerID);
  // The background has a fixed place, and moving a group marker alone would break its pair.
  if (content.layers[static_cast<size_t>(from)].background || content.layers[static_cast<size_t>(from)].kind != PSEmuLayerKind::Pixel)
    return errPSCommandNotAvailable;
  int32_t destination = -1;
  if (form.form == formIndex) destination = content.PositionOfIndex(form.number);
  else if (form.form == formEnumerated && form.enumValue == PSCode::Front) destination = static_cast<int32_t>(content.layers.size()) - 1;
  // Position 0 is reserved while there is a background. A destination form other than an index or
  // the front leaves -1 and ends here as well.
  if (destination < 0 || (content.HasBackground() && destination == 0)) return errAENoSuchObject;
  PSEmuLayer layer = std::move(content.layers[static_cast<size_t>(from)]);
  content.layers.erase(content.layers.begin() + from);
  // The destination is the final position, counted after the removal. In a stack of five, the
  // front is 4; after the erase four layers remain, so inserting at 4 appends the layer.
  content.layers.insert(content.layers.begin() + destination, std::move(layer));
  host.Changed(*target.document, u"Layer Order");
  return noErr;
}

int32_t ConvertToProfile(CPSHost& host, const CPSDescriptor* d) {
  PSEmuDocument* document = host.Current();
  if (!document) return errAENoSuchObject;
  const CPSValue* name = Key(d, PSCode::To, typeChar);
  if (!name) return paramErr;
  const std::vector<uint8_t> profile = CPSProfiles::Make(PSEmuUtf8(name->text));
  // An empty profile means that none could be made for this name.
  if (profile.empty()) return errPSCommandNotAvailable;
  PSEmuContent content = document->content;
  // Flattening works on the copy, before the conversion, so a failed conversion does not cost the
  // document its layers.
  if (Flag(d, PSCode::Flatten)) CPSPixelOps::Flatten(content);
  const int32_t result = CPSProfiles::Convert(content, profile);
  if (result != noErr) return errPSCommandNotAvailable;
  document->content = std::move(content);
  host.Changed(*document, u"Convert to Profile");
  return noErr;
}

}  // namespace

// Returns true when the event was handled here, even if it failed; *result then holds the host's
// code. On false, *result is left untouched and the event is free for another handler.
bool Execute(CPSHost& host, uint32_t event, const CPSDescriptor* d, CPSDescriptor& resultDescriptor, int32_t* result) {
  // Cleared before `d` is read, so the two must be separate objects. After a failed or declined
  // event it stays empty.
  resultDescriptor.Clear();
  int32_t code = kNotOurs;
  try {
    switch (event) {
      case PSCode::Select: code = Select(host, d); break;
      case PSCode::Show: code = ShowHide(host, d, true); break;
      case PSCode::Hide: code = ShowHide(host, d, false); break;
      case PSCode::Crop: code = Crop(host, d); break;
      case PSCode::ImageSize: code = ImageSize(host, d); break;
      case PSCode::CanvasSize: code = CanvasSize(host, d); break;
      case PSCode::Rotate: code = Rotate(host, d); break;
      case PSCode::Make: code = Make(host, d); break;
      case PSCode::Duplicate: code = Duplicate(host, d); break;
      case PSCode::Delete: code = Delete(host, d); break;
      case PSCode::Set: code = Set(host, d); break;
      case PSCode::MergeLayers: code = Merge(host); break;
      case PSCode::Move: code = MoveLayer(host, d); break;
      default:
        // This id comes from the host's table at run time, so it cannot be a case label.
        if (event == host.mIDs.ToTypeID("convertToProfile")) code = ConvertToProfile(host, d);
        break;
    }
  } catch (const std::bad_alloc&) {
    // Running out of memory counts as an answer to the event, not as an event that is not ours.
    code = memFullErr;
  }
  if (code == kNotOurs) return false;
  *result = code;
  // On success the event's own descriptor is handed back as the result.
  if (code == noErr && d) resultDescriptor = *d;
  return true;
}

}  // namespace CPSEvents
