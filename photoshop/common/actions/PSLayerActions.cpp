// Layer queries and edits.
#include <PSCommon/PSActionHelpers.h>

#include "PSActionKit.h"

using namespace PSActionKit;

namespace {

// Queries and edits layers by building a reference to a layer, then either getting a property
// through it or playing an event on it. Layers are named by ID, by index, by name or as the
// current target; small factories return callbacks that put the matching form. Edits add their
// keys through a second callback, and no event is played once a step has failed. Many calls act on
// the host's target layer, so the order of selecting and editing matters. IDs stay with a layer,
// while an index changes when layers are moved, added or deleted.
constexpr uint32_t C(const char (&code)[5]) { return PSFourCC(code); }

// The ID is captured by value, so the returned callback stays valid after this call ends.
auto Layer(int layerID) {
  return [layerID](PIActionReference r) { return PutLayerID(r, layerID); };
}
auto LayerAt(int index) {
  return [index](PIActionReference r) { return References()->PutIndex(r, C("Lyr "), static_cast<uint32_t>(index)); };
}
// Only the pointer is captured: the string must live until the query or event using this callback
// has finished.
auto LayerNamed(const char* name) {
  return [name](PIActionReference r) { return References()->PutName(r, C("Lyr "), name); };
}



// Plays `event` with no descriptor at all. Without the control suite the kit's acquisition
// error is the status, not -1.
int PlayBare(uint32_t event) {
  const PSActionControlProcs* control = nullptr;
  const int error = AcquireControl(&control);
  if (error != 0) return error;
  Descriptor result;
  // The null descriptor means the event takes no parameters, and the silent option keeps dialogs
  // away unless the host must show one.
  return control->Play(result.out(), event, nullptr, plugInDialogSilent);
}

// "T   " = an object of class `classID` whose keys `putKeys` puts.
template <class PutKeys>
int PutObjectTo(PIActionDescriptor descriptor, uint32_t classID, PutKeys putKeys) {
  Descriptor object;
  int status = object.Make();
  // The object is filled completely before it is put into the outer descriptor, so a failing
  // putKeys leaves the outer one without a half-built entry.
  if (status == 0) status = putKeys(object.get());
  if (status == 0) status = Descriptors()->PutObject(descriptor, C("T   "), classID, object.get());
  return status;
}

}  // namespace

int GetTargetLayerID(int& layerID) {
  // The caller's old value is dropped before the query, so it cannot be mistaken for an answer.
  layerID = 0;
  return GetIntegerOf(C("LyrI"), PutTargetLayer, layerID);
}

int GetLayerCount(int& count) {
  count = 0;
  return GetIntegerOf(C("NmbL"), PutTargetDocument, count);
}

int GetLayerID(int index, int& layerID) {
  // Starts from -1, which serves as the "no layer" value in these lookups, since 0 is used as a
  // start value elsewhere.
  layerID = -1;
  return GetIntegerOf(C("LyrI"), LayerAt(index), layerID);
}

int GetLayerID(const char* name, int& layerID) {
  layerID = -1;
  // A null name is looked up as an empty string, because the callback hands its pointer straight
  // to the host suite.
  return GetIntegerOf(C("LyrI"), LayerNamed(name ? name : ""), layerID);
}

// Collects the IDs for indexes 1 to count, in index order. Index 0, which GetLayerIndex does ask
// for, is not part of the list.
int GetLayerIDs(std::list<int>& layerIDs) {
  layerIDs.clear();
  int count = 0;
  int status = GetLayerCount(count);
  if (status != 0) return status;
  for (int i = 1; i <= count; ++i) {
    int id = -1;
    status = GetLayerID(i, id);
    // The failing index still gets an entry before the error is returned. With three layers and a
    // failure at index 2, the list ends as the first ID followed by -1.
    layerIDs.push_back(status == 0 ? id : -1);
    if (status != 0) return status;
  }
  return 0;
}

// Finds the index by asking for the ID at each one, so the cost grows with the number of layers. A
// return of 0 does not prove a match: index is -1 when index 0 answers with another ID.
int GetLayerIndex(int layerID, int& index) {
  index = -1;
  int count = 0;
  if (GetLayerCount(count) == 0) {
    for (int i = 1; i <= count; ++i) {
      int id = -1;
      // A failed lookup ends only this loop; index 0 below is still tried, as it is when the count
      // cannot be read.
      if (GetLayerID(i, id) != 0) break;
      if (id == layerID) {
        index = i;
        return 0;
      }
    }
  }
  // Index 0 lies outside the counted range and is asked for last. If it cannot be read, its error
  // becomes the result.
  int id = -1;
  const int status = GetLayerID(0, id);
  if (status != 0) return status;
  if (id == layerID) index = 0;
  return 0;
}

int GetLayerName(std::string& name, int layerID) {
  Descriptor result;
  const int status = GetPropertyOf(C("Nm  "), Layer(layerID), result);
  return status != 0 ? status : GetUTF8String(result.get(), C("Nm  "), name);
}

int GetLayerVisible(unsigned char& visible, int layerID) { return GetBooleanOf(C("Vsbl"), Layer(layerID), visible); }

int GetLayerIsBackground(unsigned char& isBackground, int layerID) {
  return GetBooleanOf(C("Bckg"), Layer(layerID), isBackground);
}

int GetLayerTransparencyProtected(unsigned char& isProtected, int layerID) {
  const int status = GetLayerIsBackground(isProtected, layerID);
  // A background layer counts as protected: isProtected already holds 1 from the first query, so
  // the second property is not asked for.
  if (status != 0 || isProtected) return status;
  return GetBooleanOf(C("PrsT"), Layer(layerID), isProtected);
}

int GetLayerOpacity(double& opacity, int layerID) {
  int value = 0;
  const int status = GetIntegerOf(C("Opct"), Layer(layerID), value);
  // The host reports 0 to 255 and the caller gets 0.0 to 1.0, so 51 becomes 0.2. SetLayerOpacity
  // takes the same 0.0 to 1.0 scale.
  if (status == 0) opacity = value / 255.0;
  return status;
}

int GetLayerIsGroup(unsigned char& isGroup, int layerID) {
  isGroup = false;
  uint32_t section = 0, start = 0, end = 0;
  int status = StringID("layerSection", section);
  if (status == 0) status = StringID("layerSectionStart", start);
  if (status == 0) status = StringID("layerSectionEnd", end);
  if (status != 0) return status;
  Descriptor result;
  status = GetPropertyOf(section, Layer(layerID), result);
  DescriptorEnumTypeID type = 0;
  DescriptorEnumID value = 0;
  if (status == 0) status = Descriptors()->GetEnumerated(result.get(), section, &type, &value);
  // Both the start and the end marker of a group count as a group; an ordinary layer has another
  // value in this enumeration.
  if (status == 0) isGroup = value == start || value == end;
  return status;
}

int IsSmartObject(bool& isSmartObject) {
  uint32_t smartObject = 0;
  int status = StringID("smartObject", smartObject);
  if (status != 0) return status;
  Descriptor result;
  status = GetPropertyOf(smartObject, PutTargetLayer, result);
  uint32_t count = 0;
  if (status == 0) status = Descriptors()->GetCount(result.get(), &count);
  if (status != 0) return status;
  bool found = false;
  // The key alone is not enough: the target is a smart object only if the value under it is an
  // object, so the type is checked as well.
  for (uint32_t i = 0; i < count; ++i) {
    DescriptorKeyID key = 0;
    DescriptorTypeID type = 0;
    status = Descriptors()->GetKey(result.get(), i, &key);
    if (status == 0) status = Descriptors()->GetType(result.get(), key, &type);
    if (status != 0) return status;
    if (key == smartObject && type == typeObject) found = true;
  }
  // Written only after the full scan, so an error on the way leaves the caller's value alone.
  isSmartObject = found;
  return 0;
}

int SetTargetLayerID(int layerID, bool show) {
  unsigned char visible = true;
  // Visibility is read before anything is changed, so an ID that cannot be queried ends here with
  // the selection untouched.
  int status = GetLayerVisible(visible, layerID);
  if (status != 0) return status;
  status = PlayOn(C("slct"), Layer(layerID), NoKeys);
  // A second event is played only for a hidden layer whose caller asked to show it.
  if (status == 0 && !visible && show) status = PlayOn(C("Shw "), Layer(layerID), NoKeys);
  return status;
}

int SetLayerName(const char* name, int layerID) {
  return PlayOn(C("setd"), Layer(layerID), [name](PIActionDescriptor d) {
    // A rename sets the layer to an object of the layer class holding just the new name;
    // properties left out of that object are not changed.
    return PutObjectTo(d, C("Lyr "), [name](PIActionDescriptor o) { return Descriptors()->PutString(o, C("Nm  "), name ? name : ""); });
  });
}

int SetLayerVisible(unsigned char visible, int layerID) {
  return PlayOn(visible ? C("Shw ") : C("Hd  "), Layer(layerID), NoKeys);
}

int SetLayerOpacity(double opacity, int layerID) {
  return PlayOn(C("setd"), Layer(layerID), [opacity](PIActionDescriptor d) {
    return PutObjectTo(d, C("Lyr "), [opacity](PIActionDescriptor o) {
      // The event wants percent, so 0.25 is sent as 25.0. No clamping happens here; callers keep
      // opacity within 0.0 to 1.0.
      return Descriptors()->PutUnitFloat(o, C("Opct"), C("#Prc"), opacity * 100.0);
    });
  });
}

int MoveLayer(int dx, int dy) {
  return PlayOn(C("move"), PutTargetLayer, [dx, dy](PIActionDescriptor d) {
    // dx and dy are relative offsets in pixels, not a new position, and they apply to whatever
    // layer is the target.
    Descriptor offset;
    int status = offset.Make();
    if (status == 0) status = Descriptors()->PutUnitFloat(offset.get(), C("Hrzn"), C("#Pxl"), dx);
    if (status == 0) status = Descriptors()->PutUnitFloat(offset.get(), C("Vrtc"), C("#Pxl"), dy);
    if (status == 0) status = Descriptors()->PutObject(d, C("T   "), C("Ofst"), offset.get());
    return status;
  });
}

int MoveLayerPosition(int layerID, unsigned long index) {
  // The layer is made the only selected one first. If that fails, nothing is moved; if the move
  // fails, the new selection remains.
  int status = SelectSingleLayer(layerID);
  if (status != 0) return status;
  return PlayOn(C("move"), Layer(layerID), [index](PIActionDescriptor d) {
    Reference to;
    int s = to.Make();
    // The host's index is 32 bits wide: only the low half is sent.
    if (s == 0) s = References()->PutIndex(to.get(), C("Lyr "), static_cast<uint32_t>(index));
    if (s == 0) s = Descriptors()->PutReference(d, C("T   "), to.get());
    if (s == 0) s = Descriptors()->PutBoolean(d, C("Adjs"), false);
    return s;
  });
}

int SelectSingleLayer(int layerID) {
  // The false flag selects the layer without turning on its visibility, and with no modifier key
  // the previous selection is replaced.
  return PlayOn(C("slct"), Layer(layerID), [](PIActionDescriptor d) { return Descriptors()->PutBoolean(d, C("MkVs"), false); });
}

int SelectLayer(int layerID, bool add) {
  return PlayOn(C("slct"), Layer(layerID), [add](PIActionDescriptor d) {
    uint32_t modifier = 0, modifierType = 0, value = 0;
    int status = StringID("selectionModifier", modifier);
    if (status == 0) status = StringID("selectionModifierType", modifierType);
    // The direction is carried by the enumeration value alone: add extends the selection by this
    // layer, otherwise the layer is taken out of it.
    if (status == 0) status = StringID(add ? "addToSelection" : "removeFromSelection", value);
    if (status == 0) status = Descriptors()->PutEnumerated(d, modifier, modifierType, value);
    return status;
  });
}

int NewLayer(const char* name) {
  auto layerClass = [](PIActionReference r) { return References()->PutClass(r, C("Lyr ")); };
  return PlayOn(C("Mk  "), layerClass, [name](PIActionDescriptor d) {
    // Returning 0 with no keys still lets the event play, so a null name creates a layer named by
    // the host.
    if (!name) return 0;
    Descriptor layer;
    int status = layer.Make();
    if (status == 0) status = Descriptors()->PutString(layer.get(), C("Nm  "), name);
    if (status == 0) status = Descriptors()->PutObject(d, C("Usng"), C("Lyr "), layer.get());
    return status;
  });
}

int DuplicateLayer(const char* name) {
  return PlayOn(C("Dplc"), PutTargetLayer, [name](PIActionDescriptor d) {
    // As with NewLayer, a null name is simply left out and the host chooses one.
    int status = name ? Descriptors()->PutString(d, C("Nm  "), name) : 0;
    if (status == 0) status = Descriptors()->PutInteger(d, C("Vrsn"), 2);
    return status;
  });
}

int DeleteCurrentLayer() { return PlayOn(C("Dlt "), PutTargetLayer, NoKeys); }

int DeleteLayer(int layerID) { return PlayOn(C("Dlt "), Layer(layerID), NoKeys); }

int GroupLayers(const char* name) {
  // Unlike NewLayer and DuplicateLayer, a name is required here; null ends the call before the
  // host is asked for anything.
  if (!name) return -1;
  if (!HaveActionSuites()) return -1;
  uint32_t section = 0;
  const int status = StringID("layerSection", section);
  if (status != 0) return status;
  auto sectionClass = [section](PIActionReference r) { return References()->PutClass(r, section); };
  return PlayOn(C("Mk  "), sectionClass, [section, name](PIActionDescriptor d) {
    Reference from;
    Descriptor group;
    int s = from.Make();
    // The group is made from the current target layers, so the caller selects them beforehand.
    if (s == 0) s = PutTargetLayer(from.get());
    if (s == 0) s = Descriptors()->PutReference(d, C("From"), from.get());
    if (s == 0) s = group.Make();
    if (s == 0) s = Descriptors()->PutString(group.get(), C("Nm  "), name);
    // The code in section is used twice: as the class of the thing to make and as the class of the
    // object describing it.
    if (s == 0) s = Descriptors()->PutObject(d, C("Usng"), section, group.get());
    return s;
  });
}

int MergeLayers() { return PlayBare(C("Mrg2")); }

int MergeVisibleLayer() { return PlayBare(C("MrgV")); }

int StampVisible() {
  if (!HaveActionSuites()) return -1;
  Descriptor descriptor;
  int status = descriptor.Make();
  // This flag is what sets it apart from MergeVisibleLayer, which plays the same event bare: the
  // merged result becomes a new layer and the visible ones stay.
  if (status == 0) status = Descriptors()->PutBoolean(descriptor.get(), C("Dplc"), true);
  if (status == 0) status = Descriptors()->PutString(descriptor.get(), C("Nm  "), "jfdljaf");
  if (status == 0) status = Play(C("MrgV"), descriptor.get());
  return status;
}

int BringToFront(int layerID) {
  return PlayOn(C("move"), Layer(layerID), [](PIActionDescriptor d) {
    Reference front;
    int s = front.Make();
    // The destination is an ordinal, not an index, so the layer count need not be known.
    if (s == 0) s = References()->PutEnumerated(front.get(), C("Lyr "), C("Ordn"), C("Frnt"));
    if (s == 0) s = Descriptors()->PutReference(d, C("T   "), front.get());
    return s;
  });
}

int FlattenImage() { return PlayBare(C("FltI")); }

int LayerFromBackground() {
  if (!HaveActionSuites() || !ZStrings()) return -1;
  auto background = [](PIActionReference r) { return References()->PutProperty(r, C("Lyr "), C("Bckg")); };
  Descriptor named;
  int status = GetPropertyOf(C("Nm  "), background, named);
  ZString name;
  // The name is kept as a host string and handed back in that form, so it takes no detour through
  // a char buffer.
  if (status == 0) status = Descriptors()->GetZString(named.get(), C("Nm  "), name.out());
  if (status != 0) return status;
  return PlayOn(C("setd"), background, [&name](PIActionDescriptor d) {
    int s = PutObjectTo(d, C("Lyr "), [](PIActionDescriptor o) {
      int k = Descriptors()->PutUnitFloat(o, C("Opct"), C("#Prc"), 100.0);
      if (k == 0) k = Descriptors()->PutEnumerated(o, C("Md  "), C("BlnM"), C("Nrml"));
      return k;
    });
    if (s == 0) s = PutObjectTo(d, C("Lyr "), [&name](PIActionDescriptor o) { return Descriptors()->PutZString(o, C("Nm  "), name.get()); });
    return s;
  });
}

int BackgroundFromLayer() {
  auto backgroundClass = [](PIActionReference r) { return References()->PutClass(r, C("BckL")); };
  return PlayOn(C("Mk  "), backgroundClass, [](PIActionDescriptor d) {
    Reference from;
    int s = from.Make();
    // The new background is made from the target layer, so that layer must be selected before the
    // call.
    if (s == 0) s = PutTargetLayer(from.get());
    if (s == 0) s = Descriptors()->PutReference(d, C("Usng"), from.get());
    return s;
  });
}

int RasterizeLayer() {
  if (!HaveActionSuites()) return -1;
  uint32_t event = 0;
  const int status = StringID("rasterizeLayer", event);
  return status != 0 ? status : PlayOn(event, PutTargetLayer, NoKeys);
}
