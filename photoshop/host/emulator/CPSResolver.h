// Turns references into the objects of the host they name, and objects into the
// descriptors Get answers.
//
// A reference's first form names the object; each further form its container. A first form
// of class 'Prpr' asks for one property of the container. A few property forms name objects
// themselves: ('Lyr ' or 'BckL', 'Bckg') the background layer, ('Chnl', 'fsel') the
// selection, ('HstS', 'CrnH') the current history state. Without a container a layer,
// channel, history state or snapshot belongs to the current document.
#pragma once

#include "CPSHost.h"

enum class CPSObjectKind : int32_t { Application, Document, Layer, Channel, Selection, HistoryState, Snapshot, SnapshotClass };

struct CPSTarget {
  CPSObjectKind kind = CPSObjectKind::Application;
  PSEmuDocument* document = nullptr;
  int32_t layerID = 0;
  int32_t channel = 0;  // host channel index: 0 the composite, 1.. colour channels, then alphas
  int32_t index = 0;    // history state or snapshot position (0-based)
  uint32_t property = 0;  // the property asked for, 0 for the whole object
};

namespace CPSResolver {

// 0 with `target`, or errAENoSuchObject when the reference names nothing the host has.
int32_t Resolve(CPSHost& host, const CPSReference& reference, CPSTarget& target);
// The object's descriptor (only `target.property` when one is asked; a property the object
// does not have gives an empty descriptor).
int32_t Describe(CPSHost& host, const CPSTarget& target, CPSDescriptor& descriptor);

// The name the host gives a colour channel of the mode.
std::u16string ColourChannelName(int32_t mode, int32_t channel);
// The composite channel's enumerator of the mode ("RGB ", "CMYK", "Lab ", "Blck").
uint32_t CompositeChannelCode(int32_t mode);

}  // namespace CPSResolver
