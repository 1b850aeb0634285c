// BaseNetService (handle __ZRNetService): DNS service discovery over the platform's dns_sd
// interface (on Linux, Avahi's compatibility library and the avahi daemon behind it).
// Programs of the suite find each other's request servers with it: a server publishes
// itself under a name with the type "_mavrel._tcp." in "local"; a client browses for the
// type, picks a record by name, resolves it and takes its port.
//
// "Local only": Avahi has no local-only interface and refuses the all-bits-set index
// (kDNSServiceErr_Unsupported), so a local-only object works on the loopback interface's
// index instead. Publishing and browsing then stay on loopback whatever interfaces the
// daemon serves; a machine without a loopback interface gets the refusal passed through.
//
// Results: 0, or the discovery interface's own (negative) error number unchanged;
// kNoReplyErr (-1) when no reply came within the wait (kBrowseWaitMilliseconds for a
// browse, kReplyWaitMilliseconds for a registration or resolve, kAddressWaitMilliseconds
// for the address query); kZRBadArgumentErr to resolve without a current record. A call
// whose reply reported an error returns that error. Each failure is logged once, at level
// 1 with its number. When no daemon runs, every operation fails with the platform's error,
// and callers fall back to the server-data file.
//
// Concurrency: every call runs on the caller's thread and blocks for at most its wait; the
// platform's replies are handled inside the call. One thread uses an object at a time, so
// the object has no lock.
#pragma once

#include "BaseNetServiceRec.h"
#include "CBaseCore.h"
#include "ZRCoreExport.h"

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFString.h>

#include <stdint.h>

// The platform's reference type, kept opaque here so that callers need no dns_sd header.
typedef struct _DNSServiceRef_t* DNSServiceRef;

class ZRCORE_EXPORT BaseNetService : public CBaseCore {
 public:
  static constexpr int32_t kNoReplyErr = -1;
  // How long a browse waits for its first replies.
  static constexpr int32_t kBrowseWaitMilliseconds = 100;
  // How long a registration or a resolve waits for its reply. The daemon answers a
  // registration once its name is probed (about a second) and gives a resolve up by
  // itself after five seconds, so this only ends waits on a daemon that hangs.
  static constexpr int32_t kReplyWaitMilliseconds = 10000;
  // How long the address query waits. The daemon never gives such a query up, and a host
  // without an IPv4 answer must still reach the fall-back to this machine's address.
  static constexpr int32_t kAddressWaitMilliseconds = 3000;

  BaseNetService();

  // The reply and address waits of this object, in milliseconds (at least 1), in place of
  // kReplyWaitMilliseconds and kAddressWaitMilliseconds: for tests, which should not sit
  // out waits meant for a daemon that hangs.
  void SetReplyWaitMilliseconds(int32_t milliseconds) { mReplyWait = milliseconds < 1 ? 1 : milliseconds; }
  void SetAddressWaitMilliseconds(int32_t milliseconds) { mAddressWait = milliseconds < 1 ? 1 : milliseconds; }

  // Stores the values (strings borrowed and retained; null leaves an empty text) and
  // whether the object stays on this machine. Returns 0.
  int32_t Init(CFStringRef domain, CFStringRef name, CFStringRef type, uint16_t port, bool localOnly);
  void SetDomain(CFStringRef domain);  // borrowed, retained
  void SetName(CFStringRef name);      // borrowed, retained
  void SetType(CFStringRef type);      // borrowed, retained

  // Registers the name, type and domain with the port and waits for the daemon's answer.
  // Success appends a record with the name the daemon actually registered (it renames a
  // publication that collides with another machine's) and makes it the current record. A
  // name already published on this machine is refused (the platform's name-conflict
  // number). The registration lasts until the object is destroyed or publishes again
  // (which withdraws the earlier).
  int32_t Publish();

  // Browses for the type in the domain and handles the first batch of replies that
  // arrives within kBrowseWaitMilliseconds: an "added" reply appends a record, a
  // "removed" reply drops the records of that service found earlier. kNoReplyErr when no
  // reply came. Records of earlier calls stay; the browse is stopped before returning.
  int32_t Browse();

  // The first record whose name equals `name` (borrowed; compared as UTF-8 of at most
  // 1,023 bytes, byte for byte, so letter case counts), lent; null when none or `name`
  // is null.
  BaseNetServiceRec* FindServiceWithName(CFStringRef name) const;

  // The record to resolve: retained (null clears); the earlier one is released.
  void SetCurrentServiceRec(BaseNetServiceRec* record);
  BaseNetServiceRec* GetCurrentServiceRec() const { return mCurrentRecord; }  // lent

  // Resolves the current record: full name, host target, port and interface from the
  // first successful answer, then the host target's IPv4 address. When resolving worked
  // but no IPv4 address came, this machine's host name and its first IPv4 address stand
  // in (a local-only service runs here). Returns 0 when the record has a port and an
  // address; otherwise the failing step's number. A failed resolve never reports success.
  int32_t Resolve();

  // The error that the last reply reported (0 when none did).
  int32_t GetLastError() const { return mLastError; }
  CFIndex GetRecordCount() const;
  // The interface index every operation uses: loopback's for a local-only object, else 0.
  uint32_t GetInterfaceIndex() const;

  // The handling of one browse reply; the platform's callback forwards here. Texts are
  // borrowed. An error reply is stored and logged and changes no record.
  void HandleBrowseReply(bool added, uint32_t interfaceIndex, int32_t error, const char* name, const char* type,
                         const char* domain);

 protected:
  ~BaseNetService() override;

 private:
  struct ReplyCallbacks;  // the platform's callbacks, defined beside the implementation

  // True when the reference's socket became readable within `milliseconds`.
  static bool waitToRead(DNSServiceRef reference, int32_t milliseconds);
  // Processes batches of the reference's replies until the counter `replies` grows past
  // its value on entry or `milliseconds` pass: 0, kNoReplyErr, or the processing's error.
  static int32_t ProcessUntilReply(DNSServiceRef reference, const int32_t& replies, int32_t milliseconds);

  int32_t ResolveService(BaseNetServiceRec* record);
  int32_t QueryAddress(BaseNetServiceRec* record);
  int32_t UseOwnHostAddress(BaseNetServiceRec* record);
  void PrintResult(const BaseNetServiceRec* record) const;
  void StoreReplyError(int32_t error, CFStringRef text);

  DNSServiceRef mRegistration = nullptr;     // owned; the live publication, or null
  int32_t mLastError = 0;
  CFStringRef mDomain = nullptr;             // retained, or null
  CFStringRef mType = nullptr;               // retained, or null
  CFStringRef mName = nullptr;               // retained, or null
  uint16_t mPort = 0;
  bool mLocalOnly = false;
  int32_t mReplyWait = kReplyWaitMilliseconds;
  int32_t mAddressWait = kAddressWaitMilliseconds;
  CFMutableArrayRef mRecords = nullptr;      // BaseNetServiceRec objects, retained, in arrival order
  BaseNetServiceRec* mCurrentRecord = nullptr;  // retained, or null

  // State of the call in progress, read by the platform's callbacks on this thread.
  int32_t mReplyCount = 0;                   // replies handled during the call
  int32_t mCallReplyError = 0;               // the error a reply of this call reported, 0 when none
  BaseNetServiceRec* mPendingRecord = nullptr;  // borrowed: the record a resolve or query fills
  bool mResolved = false;                    // the first successful resolve answer was taken
};

typedef class BaseNetService __ZRNetService;
