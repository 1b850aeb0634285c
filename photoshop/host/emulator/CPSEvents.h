// The events our host carries out on its documents. Each takes the played descriptor (may be
// null) and fills the result descriptor.
//
// Carried out: 'slct' (layers by id, index, name, target or background, with "MkVs" and the
// "selectionModifier" add and remove; channels with 'Extd'; documents; history states and
// snapshots), 'Shw ' and 'Hd  ', 'Crop', 'ImgS', 'CnvS' (centred), 'Rtte' (quarter turns),
// 'Mk  ' (layer, group, snapshot, layer mask, background), 'Dplc' (layer, document, the
// selection into a channel: errPSCommandNotAvailable without a selection), 'Dlt ' (layer,
// history state, snapshot, alpha channel), 'setd' (layer name, opacity and blend mode, the
// background into a layer, the whole selection or none), 'Mrg2', 'move' (a layer to an index
// or the front) and "convertToProfile" (to "Adobe RGB (1998)" or "sRGB IEC61966-2.1").
#pragma once

#include "CPSHost.h"

namespace CPSEvents {

// Carries out `event`: true when the host knows it (its result in *result), false when it
// does not (nothing changed).
bool Execute(CPSHost& host, uint32_t event, const CPSDescriptor* descriptor, CPSDescriptor& resultDescriptor,
             int32_t* result);

}  // namespace CPSEvents
