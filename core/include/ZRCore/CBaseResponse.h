// CBaseResponse: the answer record of the local request protocol. Its keys: "result" (the
// 32-bit result code, 0 for success), "connection-id" (the id the server gave a new
// connection) and "api-version".
#pragma once

#include "CBaseRecord.h"
#include "ZRCoreExport.h"

#define kBaseResponseResultKey CFSTR("result")
#define kBaseResponseConnectionIDKey CFSTR("connection-id")
#define kBaseResponseAPIVersionKey CFSTR("api-version")

class ZRCORE_EXPORT CBaseResponse : public CBaseRecord {
 public:
  // An empty, editable answer.
  CBaseResponse() = default;
  // An answer over `dictionary` (borrowed); see CBaseRecord.
  CBaseResponse(CFDictionaryRef dictionary, bool editable) : CBaseRecord(dictionary, editable) {}

  void SetResult(int32_t result) { SetField(kBaseResponseResultKey, result); }
  int32_t GetResult() const { return GetFieldInt(kBaseResponseResultKey); }  // 0 when missing
  // `id` is borrowed; a null id is ignored.
  void SetConnectionID(CFStringRef id) { SetField(kBaseResponseConnectionIDKey, static_cast<CFTypeRef>(id)); }
  CFStringRef GetConnectionID() const { return GetFieldString(kBaseResponseConnectionIDKey); }  // lent, or null
  void SetAPIVersion(int32_t version) { SetField(kBaseResponseAPIVersionKey, version); }
  int32_t GetAPIVersion() const { return GetFieldInt(kBaseResponseAPIVersionKey); }

 protected:
  ~CBaseResponse() override = default;
};
