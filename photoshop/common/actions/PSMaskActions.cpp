// The selection through a layer's transparency, fills, layer and vector masks, clipping.
#include <PSCommon/PSActionHelpers.h>

#include "PSActionKit.h"

using namespace PSActionKit;

namespace {

// Loads selections from layer transparency, fills them, and creates, copies, queries and deletes
// layer and vector masks. References to a mask are built in two parts, the mask form and then the
// layer that owns it, by callbacks that can be nested. Most calls depend on the host's current
// target layer and current selection, so they must be played in the right order.
// InvertLayerTransparency shows this by chaining calls from here with layer calls, stopping at the
// first error.
constexpr uint32_t C(const char (&code)[5]) { return PSFourCC(code); }

int PutMaskChannel(PIActionReference r) { return References()->PutEnumerated(r, C("Chnl"), C("Chnl"), C("Msk ")); }
int PutLayerBelow(PIActionReference r) { return References()->PutEnumerated(r, C("Lyr "), C("Ordn"), C("Bckw")); }

// The mask channel form, then the form `putLayer` puts.
template <class PutLayer>
auto MaskOf(PutLayer putLayer) {
  // putLayer is copied into the returned callback, so a temporary lambda may be passed in.
  return [putLayer](PIActionReference r) {
    int s = PutMaskChannel(r);
    if (s == 0) s = putLayer(r);
    return s;
  };
}

// The vector mask form, then the form `putLayer` puts.
template <class PutLayer>
auto VectorMaskOf(uint32_t vectorMask, PutLayer putLayer) {
  // vectorMask comes from a string identifier, so the caller must resolve it before building this
  // reference.
  return [vectorMask, putLayer](PIActionReference r) {
    int s = References()->PutEnumerated(r, C("Path"), C("Path"), vectorMask);
    if (s == 0) s = putLayer(r);
    return s;
  };
}

// Puts a reference made by `put` under `key`.
template <class Put>
int PutReferenceTo(PIActionDescriptor d, uint32_t key, Put put) {
  Reference reference;
  int s = reference.Make();
  // The reference is put into the descriptor only after put has filled it without error.
  if (s == 0) s = put(reference.get());
  if (s == 0) s = Descriptors()->PutReference(d, key, reference.get());
  return s;
}


// A new mask on the target layer from a copy of the layer mask `putSource` names.
template <class PutSource>
int CopyLayerMask(PutSource putSource) {
  return PlayKeys(C("Mk  "), [putSource](PIActionDescriptor d) {
    int s = Descriptors()->PutClass(d, C("Nw  "), C("Chnl"));
    // The destination is the mask of the target layer, whatever layer the source names.
    if (s == 0) s = PutReferenceTo(d, C("At  "), MaskOf(PutTargetLayer));
    if (s == 0) s = PutReferenceTo(d, C("Usng"), putSource);
    // This asks for a copy of the source mask's content.
    if (s == 0) s = Descriptors()->PutBoolean(d, C("Dplc"), true);
    return s;
  });
}

}  // namespace

int SelectLayerTransparency() {
  return PlayOn(C("setd"), PutSelection, [](PIActionDescriptor d) {
    return PutReferenceTo(d, C("T   "), [](PIActionReference r) {
      // No layer is named, so the transparency of the target layer is loaded; select the wanted
      // layer first.
      return References()->PutEnumerated(r, C("Chnl"), C("Chnl"), C("Trsp"));
    });
  });
}

int InvertSelected() {
  const PSActionControlProcs* control = Control();
  if (!control) return -1;
  Descriptor result;
  // The event takes no keys and works on the current selection, so a null descriptor is passed.
  return control->Play(result.out(), C("Invs"), nullptr, plugInDialogSilent);
}

int FillWithBlack() {
  return PlayKeys(C("Fl  "), [](PIActionDescriptor d) {
    // The fill names no target: it covers the current selection on the target layer, fully opaque
    // in normal mode.
    int s = Descriptors()->PutEnumerated(d, C("Usng"), C("FlCn"), C("Blck"));
    if (s == 0) s = Descriptors()->PutUnitFloat(d, C("Opct"), C("#Prc"), 100.0);
    if (s == 0) s = Descriptors()->PutEnumerated(d, C("Md  "), C("BlnM"), C("Nrml"));
    return s;
  });
}

int Deselect() {
  return PlayOn(C("setd"), PutSelection,
                [](PIActionDescriptor d) { return Descriptors()->PutEnumerated(d, C("T   "), C("Ordn"), C("None")); });
}

int AddLayerMask(bool revealAll) {
  return PlayKeys(C("Mk  "), [revealAll](PIActionDescriptor d) {
    int s = PutReferenceTo(d, C("At  "), PutMaskChannel);
    if (s == 0) s = Descriptors()->PutClass(d, C("Nw  "), C("Chnl"));
    // revealAll decides the starting mask: true leaves the whole layer showing, false hides it.
    if (s == 0) s = Descriptors()->PutEnumerated(d, C("Usng"), C("UsrM"), revealAll ? C("RvlA") : C("HdAl"));
    return s;
  });
}

int SelectLayerMask() {
  return PlayOn(C("slct"), PutMaskChannel, [](PIActionDescriptor d) { return Descriptors()->PutBoolean(d, C("MkVs"), false); });
}

int GetLayerMaskStatus(unsigned char& hasMask, unsigned char& enabled) {
  hasMask = false;
  enabled = false;
  Descriptor result;
  const int status = GetPropertyOf(C("UsrM"), PutTargetLayer, result);
  if (status != 0) return status;
  Boolean value = false;
  // A failed read of the flag is taken as "no mask" and still returns 0. A mask that exists but is
  // switched off gives hasMask 1 and enabled 0.
  if (Descriptors()->GetBoolean(result.get(), C("UsrM"), &value) == 0) {
    enabled = value;
    hasMask = true;
  }
  return 0;
}

int DeleteLayerMask() {
  return PlayOn(C("Dlt "), [](PIActionReference r) {
    int s = PutTargetLayer(r);
    if (s == 0) s = PutMaskChannel(r);
    return s;
  }, NoKeys);
}

int DeleteVectorMask() {
  if (!HaveActionSuites()) return -1;
  uint32_t vectorMask = 0;
  const int status = StringID("vectorMask", vectorMask);
  return status != 0 ? status : PlayOn(C("Dlt "), VectorMaskOf(vectorMask, PutTargetLayer), NoKeys);
}

// The source layer is relative to the target, so changing the selection changes which mask is
// copied.
int CopyLayerMaskBelow() { return CopyLayerMask(MaskOf(PutLayerBelow)); }

int CopyLayerMaskFrom(int layerID) {
  return CopyLayerMask(MaskOf([layerID](PIActionReference r) { return PutLayerID(r, layerID); }));
}

int CopyVectorMaskBelow() {
  if (!HaveActionSuites()) return -1;
  uint32_t vectorMask = 0;
  const int status = StringID("vectorMask", vectorMask);
  if (status != 0) return status;
  return PlayOn(C("Mk  "), [](PIActionReference r) { return References()->PutClass(r, C("Path")); },
                [vectorMask](PIActionDescriptor d) {
                  int s = PutReferenceTo(d, C("At  "), VectorMaskOf(vectorMask, PutTargetLayer));
                  // Source and destination use the same vector mask form and differ only in the
                  // layer part: the one below against the target.
                  if (s == 0) s = PutReferenceTo(d, C("Usng"), VectorMaskOf(vectorMask, PutLayerBelow));
                  if (s == 0) s = Descriptors()->PutBoolean(d, C("Dplc"), true);
                  return s;
                });
}

int CreateClippingMask() { return PlayOn(C("GrpL"), PutTargetLayer, NoKeys); }

// Replaces a layer by a new one that is black where the old one was transparent. A negative
// layerID means the current target layer. The steps are separate host events, so an error midway
// leaves the earlier ones in place.
int InvertLayerTransparency(int layerID) {
  int status = 0;
  if (layerID < 0) {
    status = GetTargetLayerID(layerID);
    if (status != 0) return status;
  }
  std::string name;
  // The name is read now because the layer is gone by the time its replacement is renamed.
  status = GetLayerName(name, layerID);
  // SelectLayerTransparency reads from the target layer, so this selection has to come first.
  if (status == 0) status = SelectSingleLayer(layerID);
  if (status == 0) status = SelectLayerTransparency();
  if (status == 0) status = InvertSelected();
  if (status == 0) status = NewLayer(nullptr);
  int newID = 0;
  // The new layer is the target right after it is made; its ID is taken here, before the later
  // steps can change the target.
  if (status == 0) status = GetTargetLayerID(newID);
  if (status == 0) status = FillWithBlack();
  // The selection is dropped only after the fill, which needs it as its shape.
  if (status == 0) status = Deselect();
  if (status == 0) status = DeleteLayer(layerID);
  if (status == 0) status = SetLayerName(name.c_str(), newID);
  if (status == 0) status = SelectSingleLayer(newID);
  return status;
}
