// The ZRNetService flat interface over DNS service discovery (handle __ZRNetService, the
// BaseNetService object itself; records are __ZRNetServiceRec, BaseNetServiceRec objects).
// Every function needs a valid handle. Results are 0, the discovery interface's own error
// numbers passed through, or -1 when no reply came in time; see BaseNetService.h.
// One thread uses a service object at a time.
#pragma once

#include "BaseNetService.h"
#include "BaseNetServiceRec.h"
#include "ZRCoreExport.h"

#include <CoreFoundation/CFString.h>

#include <stdint.h>

ZRCORE_EXPORT __ZRNetService* ZRNetServiceCreate();  // +1, no records
ZRCORE_EXPORT int32_t ZRNetServiceRetain(__ZRNetService* service);   // the new count
ZRCORE_EXPORT int32_t ZRNetServiceRelease(__ZRNetService* service);  // the last release withdraws the publication

// Strings are borrowed (the object retains them). With `localOnly` the object stays on
// this machine (the loopback interface). Returns 0.
ZRCORE_EXPORT int32_t ZRNetServiceInitialize(__ZRNetService* service, CFStringRef domain, CFStringRef name, CFStringRef type,
                               uint16_t port, bool localOnly);
ZRCORE_EXPORT int32_t ZRNetServicePublish(__ZRNetService* service);
// -1 when no service of the type answered within 100 milliseconds.
ZRCORE_EXPORT int32_t ZRNetServiceBrowse(__ZRNetService* service);
// The first record of exactly that name (borrowed), lent; null when none.
ZRCORE_EXPORT __ZRNetServiceRec* ZRNetServiceFindServiceWithName(__ZRNetService* service, CFStringRef name);
// The record to resolve: retained (null clears).
ZRCORE_EXPORT void ZRNetServiceSetCurrentServiceRec(__ZRNetService* service, __ZRNetServiceRec* record);
ZRCORE_EXPORT __ZRNetServiceRec* ZRNetServiceGetCurrentServiceRec(__ZRNetService* service);  // lent, or null
// Resolves the current record; its port and address are then set.
ZRCORE_EXPORT int32_t ZRNetServiceResolve(__ZRNetService* service);

ZRCORE_EXPORT uint16_t ZRNetServiceRecGetPort(__ZRNetServiceRec* record);  // host order
ZRCORE_EXPORT int32_t ZRNetServiceRecRetain(__ZRNetServiceRec* record);    // the new count
ZRCORE_EXPORT int32_t ZRNetServiceRecRelease(__ZRNetServiceRec* record);
