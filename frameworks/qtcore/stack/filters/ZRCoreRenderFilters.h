// Internal: registers the filter classes the render engine renders with a filter
// registry (the shared one calls it once, when it has read its table).
#pragma once

class ZRCoreFilterMgr;

namespace zrfilters {
void registerRenderFilters(ZRCoreFilterMgr& registry);
}
