/*
 * Replaces and finally drops mPluginID, the item's one owned reference.
 */
#include "SmartRSRCItem.h"

#include "DocRefs.h"

SmartRSRCItem::~SmartRSRCItem() { docref::Clear(mPluginID); }

void SmartRSRCItem::SetPluginID(CFStringRef pluginID) { docref::Assign(mPluginID, pluginID); }
