/*
 * Finds the object an action reference names and describes it as a descriptor. Resolve clears the
 * target and hands the chain to ResolveAt, which works inwards from the containers: it finds the
 * document first, then lets the resolver for the form's class pick the layer, channel, history
 * state or snapshot in it. Describe takes the resulting CPSTarget, builds the object's full
 * descriptor and cuts it down to one property when the reference named one. A target holds a plain
 * document pointer and list positions, so it should be used before documents or their history
 * change.
 */
#include "CPSResolver.h"

#include "CPSCodes.h"

#include <PSHostAPI/PIErrors.h>

namespace CPSResolver {
namespace {

// Channels are numbered from 1, colour planes first and alphas after them; 0 stands for the
// composite and is not counted. With 3 colour planes and 2 alphas the count is 5, and channel 4 is
// alphas[0].
int32_t ChannelCount(const PSEmuDocument& document) {
  return document.content.colourPlanes + static_cast<int32_t>(document.content.alphas.size());
}

// Searches the host's open documents and does not look at container forms. The target is written
// just when a document is found.
int32_t ResolveDocument(CPSHost& host, const CPSReferenceForm& form, CPSTarget& target) {
  PSEmuDocument* document = nullptr;
  switch (form.form) {
    case formEnumerated:
      if (form.enumValue == PSCode::Target) document = host.Current();
      else if (form.enumValue == PSCode::First && !host.mDocuments.empty()) document = host.mDocuments.front().get();
      else if (form.enumValue == PSCode::Last && !host.mDocuments.empty()) document = host.mDocuments.back().get();
      break;
    case formIndex:
      // Indexes in references start at 1. The comparison is made in 64 bits, before the cast, so a
      // large number cannot wrap into range.
      if (form.number >= 1 && form.number <= static_cast<int64_t>(host.mDocuments.size()))
        document = host.mDocuments[static_cast<size_t>(form.number - 1)].get();
      break;
    case formIdentifier:
      document = host.Document(static_cast<int32_t>(form.number));
      break;
    case formName:
      // The loop runs to the end, so of several documents with the same title the last in the list
      // is taken.
      for (auto& candidate : host.mDocuments)
        if (PSEmuUtf8(candidate->title) == form.name) document = candidate.get();
      break;
    default:
      break;
  }
  if (!document) return errAENoSuchObject;
  target.kind = CPSObjectKind::Document;
  target.document = document;
  return noErr;
}

// Works out a position in content.layers, where 0 is the back and the last entry the front, with
// -1 for not found. The target stores the layer's id instead of the position, so Describe looks
// the layer up again.
int32_t ResolveLayer(const CPSReferenceForm& form, PSEmuDocument& document, CPSTarget& target) {
  const PSEmuContent& content = document.content;
  int32_t position = -1;
  switch (form.form) {
    case formEnumerated:
      if (form.enumValue == PSCode::Target) position = content.PositionOfID(content.TargetID());
      else if (form.enumValue == PSCode::Front && !content.layers.empty()) position = static_cast<int32_t>(content.layers.size()) - 1;
      else if (form.enumValue == PSCode::Back && !content.layers.empty()) position = 0;
      break;
    case formIndex:
      position = content.PositionOfIndex(form.number);
      break;
    case formIdentifier:
      position = content.PositionOfID(static_cast<int32_t>(form.number));
      break;
    case formName:
      // The top-most layer of that name.
      for (size_t i = content.layers.size(); i-- > 0;) {
        if (PSEmuUtf8(content.layers[i].name) == form.name) {
          position = static_cast<int32_t>(i);
          break;
        }
      }
      break;
    case formProperty:
      // A background layer sits at the back, hence position 0.
      if (form.key == PSCode::Background && content.HasBackground()) position = 0;
      break;
    default:
      break;
  }
  if (position < 0) return errAENoSuchObject;
  target.kind = CPSObjectKind::Layer;
  target.document = &document;
  target.layerID = content.layers[static_cast<size_t>(position)].id;
  return noErr;
}

// Starts from -1 because 0 is a valid answer, the composite. Identifiers and offsets are not
// handled for channels and end in errAENoSuchObject.
int32_t ResolveChannel(const CPSReferenceForm& form, PSEmuDocument& document, CPSTarget& target) {
  const int32_t count = ChannelCount(document);
  int32_t channel = -1;
  switch (form.form) {
    case formEnumerated:
      if (form.enumValue == PSCode::Target)
        channel = document.activeChannels.empty() ? 0 : document.activeChannels.front();
      else if (form.enumValue == CompositeChannelCode(document.content.mode))
        channel = 0;
      break;
    case formIndex:
      // Index 0 is refused: the composite is reached through its enumerated code or as the target
      // channel, not by index.
      if (form.number >= 1 && form.number <= count) channel = static_cast<int32_t>(form.number);
      break;
    case formName:
      // The lowest number wins, so in an RGB document an alpha named "Red" is hidden by colour
      // channel 1.
      for (int32_t c = 1; c <= count; ++c) {
        const std::u16string name = c <= document.content.colourPlanes
                                        ? ColourChannelName(document.content.mode, c)
                                        : document.content.alphas[static_cast<size_t>(c - document.content.colourPlanes - 1)].name;
        if (PSEmuUtf8(name) == form.name) {
          channel = c;
          break;
        }
      }
      break;
    case formProperty:
      // The selection is asked for as a property of the channel class. It resolves even when the
      // document has no selection; Describe is where that is checked.
      if (form.key == PSCode::Selection) {
        target.kind = CPSObjectKind::Selection;
        target.document = &document;
        return noErr;
      }
      break;
    default:
      break;
  }
  if (channel < 0) return errAENoSuchObject;
  target.kind = CPSObjectKind::Channel;
  target.document = &document;
  target.channel = channel;
  return noErr;
}

// The cases compute a zero-based index without checking it, and the range test at the end rejects
// what falls outside. At the first state, Previous gives -1 and so errAENoSuchObject; Last in an
// empty history gives -1 too.
int32_t ResolveHistory(const CPSReferenceForm& form, PSEmuDocument& document, CPSTarget& target) {
  const int32_t count = static_cast<int32_t>(document.history.size());
  int64_t index = -1;
  switch (form.form) {
    case formProperty:
      if (form.key == PSCode::CurrentHistoryState) index = document.currentState;
      break;
    case formEnumerated:
      if (form.enumValue == PSCode::Previous) index = document.currentState - 1;
      else if (form.enumValue == PSCode::Next) index = document.currentState + 1;
      else if (form.enumValue == PSCode::First) index = 0;
      else if (form.enumValue == PSCode::Last) index = count - 1;
      break;
    case formOffset:
      // Relative to the current state: at state 5 an offset of -2 gives 3. The sum is 64-bit, so
      // an extreme offset does not wrap.
      index = document.currentState + form.number;
      break;
    case formIndex:
      index = form.number - 1;
      break;
    case formName:
      // Searched from the newest state back, so a repeated name means its latest use.
      for (int32_t i = count; i-- > 0;) {
        if (PSEmuUtf8(document.history[static_cast<size_t>(i)].name) == form.name) {
          index = i;
          break;
        }
      }
      // Snapshots sit in the history list too: a name no state has may be a snapshot's.
      if (index < 0) {
        // Here the search runs forwards, so the first snapshot of that name is taken. It returns
        // at once because the index would otherwise be tested against the history's length.
        for (size_t i = 0; i < document.snapshots.size(); ++i) {
          if (PSEmuUtf8(document.snapshots[i].name) == form.name) {
            target.kind = CPSObjectKind::Snapshot;
            target.document = &document;
            target.index = static_cast<int32_t>(i);
            return noErr;
          }
        }
      }
      break;
    default:
      break;
  }
  if (index < 0 || index >= count) return errAENoSuchObject;
  target.kind = CPSObjectKind::HistoryState;
  target.document = &document;
  target.index = static_cast<int32_t>(index);
  return noErr;
}

int32_t ResolveSnapshot(const CPSReferenceForm& form, PSEmuDocument& document, CPSTarget& target) {
  const int32_t count = static_cast<int32_t>(document.snapshots.size());
  int64_t index = -1;
  // A bare class form names snapshots as a class, not one of them, so it succeeds even when the
  // document has none.
  if (form.form == formClass) {
    target.kind = CPSObjectKind::SnapshotClass;
    target.document = &document;
    return noErr;
  }
  // Only an index or a name picks a single snapshot; other forms leave -1 and fail the range test.
  if (form.form == formIndex) index = form.number - 1;
  if (form.form == formName) {
    for (int32_t i = 0; i < count; ++i) {
      if (PSEmuUtf8(document.snapshots[static_cast<size_t>(i)].name) == form.name) {
        index = i;
        break;
      }
    }
  }
  if (index < 0 || index >= count) return errAENoSuchObject;
  target.kind = CPSObjectKind::Snapshot;
  target.document = &document;
  target.index = static_cast<int32_t>(index);
  return noErr;
}

// The object of forms[i] inside the container named by forms[i + 1 ...].
int32_t ResolveAt(CPSHost& host, const std::vector<CPSReferenceForm>& forms, size_t i, CPSTarget& target) {
  // Recurses once for each container, so the outermost form is settled first. The helper below
  // yields the document a part belongs to: from the container if there is one, else the current
  // document.
  const CPSReferenceForm& form = forms[i];
  // Names of objects that are documents' parts: find the document first.
  auto documentOf = [&](PSEmuDocument** document) -> int32_t {
    if (i + 1 < forms.size()) {
      // The container goes into a local target and just its document is kept. For a channel inside
      // a layer inside a document, the layer must exist, but the channel is looked up in the
      // document as a whole.
      CPSTarget container;
      const int32_t result = ResolveAt(host, forms, i + 1, container);
      if (result != noErr) return result;
      // An application as container succeeds but carries no document.
      if (!container.document) return errAENoSuchObject;
      *document = container.document;
      return noErr;
    }
    *document = host.Current();
    return *document ? noErr : errAENoSuchObject;
  };

  // A property form names no object of its own: the target becomes the container's object, with
  // the property noted beside it. Property, then layer, then document gives a layer target with
  // property set.
  if (form.form == formProperty && form.classID == PSCode::Property) {
    if (i + 1 < forms.size()) {
      const int32_t result = ResolveAt(host, forms, i + 1, target);
      if (result != noErr) return result;
    } else {
      // Without a container the property is one of the application's, the same default target the
      // application class gives below.
      target = CPSTarget{};
    }
    target.property = form.key;
    return noErr;
  }
  PSEmuDocument* document = nullptr;
  int32_t result = noErr;
  switch (form.classID) {
    case PSCode::Application:
      target = CPSTarget{};
      return noErr;
    case PSCode::Document:
      return ResolveDocument(host, form, target);
    case PSCode::Layer:
    case PSCode::BackgroundLayer:
      if ((result = documentOf(&document)) != noErr) return result;
      if (form.classID == PSCode::BackgroundLayer) {
        // Whatever form the background layer was asked for with, it is rewritten as the Background
        // property, so ResolveLayer needs a single rule for it. The copy leaves the caller's
        // reference unchanged.
        CPSReferenceForm background = form;
        background.form = formProperty;
        background.key = PSCode::Background;
        return ResolveLayer(background, *document, target);
      }
      return ResolveLayer(form, *document, target);
    case PSCode::Channel:
      if ((result = documentOf(&document)) != noErr) return result;
      return ResolveChannel(form, *document, target);
    case PSCode::HistoryState:
      if ((result = documentOf(&document)) != noErr) return result;
      return ResolveHistory(form, *document, target);
    case PSCode::Snapshot:
      if ((result = documentOf(&document)) != noErr) return result;
      return ResolveSnapshot(form, *document, target);
    default:
      return errAENoSuchObject;
  }
}

CPSDescriptor DescribeApplication(CPSHost& host) {
  CPSDescriptor d;
  d.Put(PSFourCC("HstN"), CPSValue::Text(u"PSEmulator"));
  CPSDescriptor version;
  version.Put(PSFourCC("VrsM"), CPSValue::Integer(CPSHost::kVersionMajor));
  version.Put(PSFourCC("VrsN"), CPSValue::Integer(CPSHost::kVersionMinor));
  version.Put(PSFourCC("VrsF"), CPSValue::Integer(CPSHost::kVersionFix));
  // This key has no four-character code here, so its number comes from the host's string table.
  // The same id serves as key and as class of the nested object.
  const uint32_t hostVersion = host.mIDs.ToTypeID("hostVersion");
  d.Put(hostVersion, CPSValue::Object(hostVersion, version));
  d.Put(PSFourCC("NmbD"), CPSValue::Integer(static_cast<int32_t>(host.mDocuments.size())));
  // Nested as one object, so a property request gets the preferences together; Describe looks for
  // keys at the top level only.
  CPSDescriptor preferences;
  preferences.Put(PSFourCC("NnLn"), CPSValue::Boolean(host.mNonLinearHistory));
  preferences.Put(PSFourCC("MxmS"), CPSValue::Integer(host.mMaxHistoryStates));
  d.Put(PSFourCC("HstP"), CPSValue::Object(PSFourCC("CHsP"), preferences));
  d.Put(PSFourCC("SstI"), CPSValue::Text(u"Linux"));
  return d;
}

// Modes that differ in depth share a code: 3 and 11 are RGB at 8 and 16 bits and both give RGBC. A
// mode not listed gives MltC.
uint32_t ModeCode(int32_t mode) {
  switch (mode) {
    case 0: return PSFourCC("Btmp");
    case 1: case 10: case 17: return PSFourCC("Gryc");
    case 2: return PSFourCC("IndC");
    case 3: case 11: case 16: return PSFourCC("RGBC");
    case 4: case 13: return PSFourCC("ECMY");
    case 8: case 15: return PSFourCC("Dtn ");
    case 9: case 12: return PSFourCC("LbCl");
    default: return PSFourCC("MltC");
  }
}

CPSDescriptor DescribeDocument(CPSHost& host, const PSEmuDocument& document) {
  const PSEmuContent& content = document.content;
  CPSDescriptor d;
  d.Put(PSFourCC("Ttl "), CPSValue::Text(document.title));
  d.Put(PSFourCC("DocI"), CPSValue::Integer(document.documentID));
  // Counted from 1, so the number can be put back into a formIndex reference to reach the same
  // document.
  for (size_t i = 0; i < host.mDocuments.size(); ++i)
    if (host.mDocuments[i].get() == &document) d.Put(PSFourCC("ItmI"), CPSValue::Integer(static_cast<int32_t>(i + 1)));
  d.Put(PSCode::Mode, CPSValue::Enumerated(PSCode::Mode, ModeCode(content.mode)));
  d.Put(PSFourCC("Dpth"), CPSValue::Integer(content.Depth()));
  // Sizes in points at the document's resolution, as the host reports them.
  d.Put(PSCode::Width, CPSValue::UnitFloat(PSCode::Points, content.width * 72.0 / content.hResolution));
  // A height of 3000 pixels at a vertical resolution of 300 gives 3000 * 72 / 300 = 720 points.
  // Width uses the horizontal resolution, so the two can scale differently.
  d.Put(PSCode::Height, CPSValue::UnitFloat(PSCode::Points, content.height * 72.0 / content.vResolution));
  d.Put(PSCode::Resolution, CPSValue::UnitFloat(PSCode::Density, content.hResolution));
  d.Put(PSFourCC("NmbO"), CPSValue::Integer(ChannelCount(document)));
  d.Put(PSFourCC("NmbL"), CPSValue::Integer(content.LayerCount()));
  d.Put(PSFourCC("IsDr"), CPSValue::Boolean(document.dirty));
  // The key is left out when nothing is selected, so its presence is the answer; asking for just
  // this property then gives an empty descriptor.
  if (content.hasSelection) d.Put(PSCode::Selection, CPSValue::Boolean(true));
  // Format and file appear only once the document has a path.
  if (!document.filePath.empty()) {
    d.Put(PSFourCC("Fmt "), CPSValue::Text(u"Photoshop"));
    d.Put(PSFourCC("FilR"), CPSValue::Alias(document.filePath));
  }
  return d;
}

// The layer must belong to the document, since its index is derived by looking its id up there.
CPSDescriptor DescribeLayer(CPSHost& host, const PSEmuDocument& document, const PSEmuLayer& layer) {
  const PSEmuContent& content = document.content;
  CPSDescriptor d;
  d.Put(PSCode::Name, CPSValue::Text(layer.name));
  d.Put(PSFourCC("LyrI"), CPSValue::Integer(layer.id));
  d.Put(PSFourCC("ItmI"), CPSValue::Integer(content.IndexOfPosition(static_cast<size_t>(content.PositionOfID(layer.id)))));
  d.Put(PSFourCC("Vsbl"), CPSValue::Boolean(layer.visible));
  d.Put(PSCode::Background, CPSValue::Boolean(layer.background));
  d.Put(PSCode::Opacity, CPSValue::Integer(layer.opacity));
  // A blend mode of 0 means none was set and is reported as Normal.
  d.Put(PSCode::Mode, CPSValue::Enumerated(PSCode::BlendMode, layer.blendMode ? layer.blendMode : PSCode::Normal));
  const char* section = layer.kind == PSEmuLayerKind::GroupStart ? "layerSectionStart"
                        : layer.kind == PSEmuLayerKind::GroupEnd ? "layerSectionEnd"
                                                                 : "layerSectionContent";
  d.Put(host.mIDs.ToTypeID("layerSection"),
        CPSValue::Enumerated(host.mIDs.ToTypeID("layerSectionType"), host.mIDs.ToTypeID(section)));
  // The background is reported as protected whatever its own flag says.
  d.Put(PSFourCC("PrsT"), CPSValue::Boolean(layer.transparencyProtected || layer.background));
  // The key's presence says there is a mask, its value whether the mask is enabled.
  if (layer.hasMask) d.Put(PSCode::UserMask, CPSValue::Boolean(layer.maskEnabled));
  // Text, adjustment and smart object layers get an empty object under their key: it marks the
  // kind of layer and carries no details.
  if (layer.text) d.Put(PSFourCC("Txt "), CPSValue::Object(PSFourCC("TxLr"), CPSDescriptor()));
  if (layer.adjustment) d.Put(PSCode::Adjust, CPSValue::Object(PSFourCC("AdjL"), CPSDescriptor()));
  if (layer.smartObject) {
    const uint32_t smart = host.mIDs.ToTypeID("smartObject");
    d.Put(smart, CPSValue::Object(smart, CPSDescriptor()));
  }
  return d;
}

// Expects 0 for the composite or a number from 1 to ChannelCount, as ResolveChannel hands out; the
// alpha lookups below do not check the range.
CPSDescriptor DescribeChannel(const PSEmuDocument& document, int32_t channel) {
  const PSEmuContent& content = document.content;
  CPSDescriptor d;
  if (channel == 0) {
    const uint32_t code = CompositeChannelCode(content.mode);
    std::u16string name;
    // Spells the composite's name from its four-character code, high byte first, without the
    // spaces: "RGB " becomes "RGB". The code Blck is shown as "Gray" instead.
    for (int shift = 24; shift >= 0; shift -= 8) {
      const char16_t c = static_cast<char16_t>((code >> shift) & 0xff);
      if (c != u' ') name += c;
    }
    d.Put(PSFourCC("ChnN"), CPSValue::Text(name == u"Blck" ? u"Gray" : name));
    d.Put(PSFourCC("Vsbl"), CPSValue::Boolean(true));
    return d;
  }
  const bool colour = channel <= content.colourPlanes;
  d.Put(PSFourCC("ChnN"), CPSValue::Text(colour ? ColourChannelName(content.mode, channel)
                                                : content.alphas[static_cast<size_t>(channel - content.colourPlanes - 1)].name));
  d.Put(PSFourCC("ItmI"), CPSValue::Integer(channel));
  // Colour channels are reported as visible. The test for colour must come first: for them the
  // alpha index would be negative. With 3 colour planes, channel 5 reads alphas[1].
  d.Put(PSFourCC("Vsbl"), CPSValue::Boolean(colour || content.alphas[static_cast<size_t>(channel - content.colourPlanes - 1)].visible));
  return d;
}

}  // namespace

// Gives the name a reference can use for a colour channel, counted from 1. ResolveChannel compares
// against it and DescribeChannel reports it, so a described name resolves again.
std::u16string ColourChannelName(int32_t mode, int32_t channel) {
  static const char16_t* const kRGB[] = {u"Red", u"Green", u"Blue"};
  static const char16_t* const kCMYK[] = {u"Cyan", u"Magenta", u"Yellow", u"Black"};
  static const char16_t* const kLab[] = {u"Lightness", u"a", u"b"};
  // Channel 0 wraps to a huge value here, which fails the bounds tests below and gives an empty
  // name instead of reading before the table.
  const size_t i = static_cast<size_t>(channel - 1);
  // Modes with one colour plane are folded into 1, which falls to the default, "Gray".
  switch (PSEmuColourPlanesOfMode(mode) == 1 ? 1 : mode) {
    case 3: case 11: case 16: return i < 3 ? kRGB[i] : u"";
    case 4: case 13: return i < 4 ? kCMYK[i] : u"";
    case 9: case 12: return i < 3 ? kLab[i] : u"";
    default: return u"Gray";
  }
}

// Used both to recognise the composite in a reference and to name it in its description, so the
// two stay in step.
uint32_t CompositeChannelCode(int32_t mode) {
  switch (mode) {
    case 3: case 11: case 16: return PSFourCC("RGB ");
    case 4: case 13: return PSFourCC("CMYK");
    case 9: case 12: return PSFourCC("Lab ");
    default: return PSFourCC("Blck");
  }
}

// An empty reference leaves the target untouched. Otherwise it is reset first, so a failed search
// leaves a default target and nothing from an earlier call.
int32_t Resolve(CPSHost& host, const CPSReference& reference, CPSTarget& target) {
  if (reference.Empty()) return errAENoSuchObject;
  target = CPSTarget{};
  return ResolveAt(host, reference.Forms(), 0, target);
}

// Builds the answer in a local descriptor and touches the caller's only at the end, so an error
// leaves that one as it was. The target must be fresh from Resolve: history and snapshot positions
// are used without a range check.
int32_t Describe(CPSHost& host, const CPSTarget& target, CPSDescriptor& descriptor) {
  CPSDescriptor whole;
  switch (target.kind) {
    case CPSObjectKind::Application:
      whole = DescribeApplication(host);
      break;
    case CPSObjectKind::Document:
      whole = DescribeDocument(host, *target.document);
      break;
    case CPSObjectKind::Layer: {
      const PSEmuLayer* layer = target.document->content.LayerWithID(target.layerID);
      // The layer is found again by id, since it may have been removed after the target was
      // resolved.
      if (!layer) return errAENoSuchObject;
      whole = DescribeLayer(host, *target.document, *layer);
      break;
    }
    case CPSObjectKind::Channel:
      whole = DescribeChannel(*target.document, target.channel);
      break;
    case CPSObjectKind::Selection:
      if (!target.document->content.hasSelection) return errAENoSuchObject;
      whole.Put(PSCode::Selection, CPSValue::Boolean(true));
      break;
    case CPSObjectKind::HistoryState:
      whole.Put(PSCode::Name, CPSValue::Text(target.document->history[static_cast<size_t>(target.index)].name));
      // Positions are kept from 0 and reported from 1, matching what formIndex takes.
      whole.Put(PSFourCC("ItmI"), CPSValue::Integer(target.index + 1));
      whole.Put(PSCode::CurrentHistoryState, CPSValue::Boolean(target.index == target.document->currentState));
      break;
    case CPSObjectKind::Snapshot:
      whole.Put(PSCode::Name, CPSValue::Text(target.document->snapshots[static_cast<size_t>(target.index)].name));
      whole.Put(PSFourCC("ItmI"), CPSValue::Integer(target.index + 1));
      break;
    case CPSObjectKind::SnapshotClass:
      // The class of snapshots can be a target but has nothing to describe.
      return errAENoSuchObject;
  }
  descriptor.Clear();
  // Property 0 means the whole object was asked for. A property the object lacks gives an empty
  // descriptor with noErr, so callers must look for the key instead of relying on the result code.
  if (target.property == 0) {
    descriptor = std::move(whole);
  } else if (const CPSValue* value = whole.Find(target.property)) {
    descriptor.Put(target.property, *value);
  }
  return noErr;
}

}  // namespace CPSResolver
