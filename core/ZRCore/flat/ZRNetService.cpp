/*
 * Passes service discovery calls from the flat interface to a BaseNetService object and to the
 * records it hands out. Services and records are each counted through their own retain and release
 * functions. The current record is state reached through the service: one call sets it, another
 * reads it back. Handles are used without a null test, so callers must pass live ones.
 */
#include "ZRNetService.h"

#include "ZRInterfaceExceptions.h"

__ZRNetService* ZRNetServiceCreate() try {
  const ZRLibraryCall call;
  return new BaseNetService();
} ZR_CATCH_RETURN(nullptr)
int32_t ZRNetServiceRetain(__ZRNetService* service) { return service->AddRef(); }
int32_t ZRNetServiceRelease(__ZRNetService* service) { return service->Release(); }

int32_t ZRNetServiceInitialize(__ZRNetService* service, CFStringRef domain, CFStringRef name, CFStringRef type,
                               uint16_t port, bool localOnly) try {
  const ZRLibraryCall call;
  return service->Init(domain, name, type, port, localOnly);
} ZR_CATCH_RESULT

int32_t ZRNetServicePublish(__ZRNetService* service) try {
  const ZRLibraryCall call;
  return service->Publish();
} ZR_CATCH_RESULT
int32_t ZRNetServiceBrowse(__ZRNetService* service) try {
  const ZRLibraryCall call;
  return service->Browse();
} ZR_CATCH_RESULT

__ZRNetServiceRec* ZRNetServiceFindServiceWithName(__ZRNetService* service, CFStringRef name) try {
  const ZRLibraryCall call;
  // Null also answers a caught exception, so a caller cannot read it as proof that the name is
  // absent.
  return service->FindServiceWithName(name);
} ZR_CATCH_RETURN(nullptr)

void ZRNetServiceSetCurrentServiceRec(__ZRNetService* service, __ZRNetServiceRec* record) try {
  const ZRLibraryCall call;
  service->SetCurrentServiceRec(record);
} ZR_CATCH_VOID
__ZRNetServiceRec* ZRNetServiceGetCurrentServiceRec(__ZRNetService* service) try {
  const ZRLibraryCall call;
  return service->GetCurrentServiceRec();
} ZR_CATCH_RETURN(nullptr)

int32_t ZRNetServiceResolve(__ZRNetService* service) try {
  const ZRLibraryCall call;
  return service->Resolve();
} ZR_CATCH_RESULT

uint16_t ZRNetServiceRecGetPort(__ZRNetServiceRec* record) try {
  const ZRLibraryCall call;
  // A port of 0 may also stand for a caught exception, which the log then shows.
  return record->GetPort();
} ZR_CATCH_RETURN(0)
int32_t ZRNetServiceRecRetain(__ZRNetServiceRec* record) { return record->AddRef(); }
int32_t ZRNetServiceRecRelease(__ZRNetServiceRec* record) { return record->Release(); }
