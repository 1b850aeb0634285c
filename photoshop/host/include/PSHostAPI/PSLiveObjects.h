// Records that plug-ins of one bundle hand each other inside descriptors (a command record,
// a document handle, a name) travel as tokens, never as addresses: the sender registers the
// live object and puts its token, the receiver resolves the token. A token that names no
// live object of the expected kind resolves to nothing, and the receiver fails with 'PARM'
// instead of following a forged or stale address.
//
// Any thread; one registry per plug-in bundle, guarded by its own lock.
#pragma once

#include "PIActions.h"

#include <stdint.h>

// Registers `object` (borrowed; it must stay alive until unregistered) under `kind` (any
// four-character code the two sides agree on): a new token, never 0 and never reused.
// 0 when `object` is null or memory runs out.
int64_t PSLiveObjectRegister(void* object, uint32_t kind);
void PSLiveObjectUnregister(int64_t token);
// The object registered under `token` with `kind`, or null.
void* PSLiveObjectResolve(int64_t token, uint32_t kind);

// Puts `token` under `key` as a 64-bit integer: the suite's result.
SPErr PSLiveObjectPut(const PSActionDescriptorProcs* suite, PIActionDescriptor descriptor, DescriptorKeyID key,
                      int64_t token);
// Reads the 64-bit integer under `key` and resolves it: 0 with *object set; the suite's
// error when the key cannot be read; 'PARM' (with *object null) when the token names no
// live object of `kind`.
SPErr PSLiveObjectGet(const PSActionDescriptorProcs* suite, PIActionDescriptor descriptor, DescriptorKeyID key,
                      uint32_t kind, void** object);

// Registers an object for the holder's lifetime.
class PSLiveObjectToken {
 public:
  PSLiveObjectToken(void* object, uint32_t kind) : mToken(PSLiveObjectRegister(object, kind)) {}
  ~PSLiveObjectToken() { PSLiveObjectUnregister(mToken); }
  PSLiveObjectToken(const PSLiveObjectToken&) = delete;
  PSLiveObjectToken& operator=(const PSLiveObjectToken&) = delete;
  int64_t token() const { return mToken; }  // 0 when registration failed

 private:
  int64_t mToken;
};
