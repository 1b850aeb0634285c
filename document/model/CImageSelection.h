// A selection of the document: the incoming selection from the host or the new (outgoing)
// one, a plain channel group.
#pragma once

#include "CChannelGroup.h"

class CImageSelection : public CChannelGroup {
 public:
  // A new selection (+1 in `out`), shallow or deep; on failure `out` holds the incomplete
  // copy, which the caller releases.
  int32_t CreateCopy(CImageSelection*& out, bool shallow);
};
