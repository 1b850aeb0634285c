// BaseNetServiceRec (handle __ZRNetServiceRec): one discovered or registered network
// service. Browsing fills the name, type, domain and interface; resolving adds the full
// name, the host target, the port and the IPv4 address. Every text is zero-terminated
// UTF-8 in a fixed buffer; a longer text is cut at the last whole character that fits.
//
// No lock: a record belongs to the service object that made it, and that object is used
// by one thread at a time.
#pragma once

#include "CBaseCore.h"
#include "ZRCoreExport.h"

#include <stddef.h>
#include <stdint.h>

class ZRCORE_EXPORT BaseNetServiceRec : public CBaseCore {
 public:
  static constexpr size_t kTextSize = 1024;    // name, type, domain, full name, host target
  static constexpr size_t kAddressSize = 64;   // dotted IPv4 text

  BaseNetServiceRec() = default;

  // Getters lend the record's own buffers, valid while the record lives.
  const char* GetName() const { return mName; }
  const char* GetType() const { return mType; }
  const char* GetDomain() const { return mDomain; }
  const char* GetFullName() const { return mFullName; }
  const char* GetHostTarget() const { return mHostTarget; }
  const char* GetAddress() const { return mAddress; }
  uint32_t GetInterfaceIndex() const { return mInterfaceIndex; }
  uint16_t GetPort() const { return mPort; }  // host order; 0 until resolved

  // Setters copy the text (borrowed; null stores an empty text).
  void SetName(const char* text) { CopyText(mName, sizeof(mName), text); }
  void SetType(const char* text) { CopyText(mType, sizeof(mType), text); }
  void SetDomain(const char* text) { CopyText(mDomain, sizeof(mDomain), text); }
  void SetFullName(const char* text) { CopyText(mFullName, sizeof(mFullName), text); }
  void SetHostTarget(const char* text) { CopyText(mHostTarget, sizeof(mHostTarget), text); }
  void SetAddress(const char* text) { CopyText(mAddress, sizeof(mAddress), text); }
  void SetInterfaceIndex(uint32_t index) { mInterfaceIndex = index; }
  void SetPort(uint16_t port) { mPort = port; }

  bool HasAddress() const { return mAddress[0] != '\0'; }

  // Copies `text` into `buffer` of `size` bytes, zero-terminated; a text that does not fit
  // is cut before the first UTF-8 sequence that would cross the end.
  static void CopyText(char* buffer, size_t size, const char* text);

 protected:
  ~BaseNetServiceRec() override = default;

 private:
  char mName[kTextSize] = {};
  char mType[kTextSize] = {};
  char mDomain[kTextSize] = {};
  char mFullName[kTextSize] = {};
  char mHostTarget[kTextSize] = {};
  char mAddress[kAddressSize] = {};
  uint32_t mInterfaceIndex = 0;
  uint16_t mPort = 0;
};

typedef class BaseNetServiceRec __ZRNetServiceRec;
