#include "ZRNetService.h"

__ZRNetService* ZRNetServiceCreate() { return new BaseNetService(); }
int32_t ZRNetServiceRetain(__ZRNetService* service) { return service->AddRef(); }
int32_t ZRNetServiceRelease(__ZRNetService* service) { return service->Release(); }

int32_t ZRNetServiceInitialize(__ZRNetService* service, CFStringRef domain, CFStringRef name, CFStringRef type,
                               uint16_t port, bool localOnly) {
  return service->Init(domain, name, type, port, localOnly);
}

int32_t ZRNetServicePublish(__ZRNetService* service) { return service->Publish(); }
int32_t ZRNetServiceBrowse(__ZRNetService* service) { return service->Browse(); }

__ZRNetServiceRec* ZRNetServiceFindServiceWithName(__ZRNetService* service, CFStringRef name) {
  return service->FindServiceWithName(name);
}

void ZRNetServiceSetCurrentServiceRec(__ZRNetService* service, __ZRNetServiceRec* record) {
  service->SetCurrentServiceRec(record);
}
__ZRNetServiceRec* ZRNetServiceGetCurrentServiceRec(__ZRNetService* service) {
  return service->GetCurrentServiceRec();
}

int32_t ZRNetServiceResolve(__ZRNetService* service) { return service->Resolve(); }

uint16_t ZRNetServiceRecGetPort(__ZRNetServiceRec* record) { return record->GetPort(); }
int32_t ZRNetServiceRecRetain(__ZRNetServiceRec* record) { return record->AddRef(); }
int32_t ZRNetServiceRecRelease(__ZRNetServiceRec* record) { return record->Release(); }
