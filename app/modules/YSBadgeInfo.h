// gYSBadgeInfo: the badges of publishing and cataloguing that the albums list and the
// folders tree draw beside their rows: 0 to 3 the publish and unpublish marks (unpublished,
// published, and the two forms shown under the pointer), 4 publishing paused, 5 a missing
// folder, 6 to 13 the frames of the sync spinner, 14 to 21 the steps of cataloguing. Ends
// with an entry whose path is null. The table stands below the modules, beside publishing's
// hooks for the browse panes, so that the panes draw publishing's marks without reaching
// into publishing.
#pragma once

#include "KLStyledItemDelegate.h"

extern const KLStyledItemDelegateBadgeInfo gYSBadgeInfo[];
