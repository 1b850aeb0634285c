#include "BaseNetService.h"

#include "CBaseCoreFileSupport.h"
#include "CBaseSocket.h"
#include "ZRErrors.h"
#include "ZRLog.h"

#include <dns_sd.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <net/if.h>
#include <poll.h>
#include <unistd.h>

namespace {

// Names, types and domains go to the platform as UTF-8 of at most 1,023 bytes.
struct UTF8Text {
  char bytes[BaseNetServiceRec::kTextSize] = {};
};

// A text as a record would store it, for comparing with stored texts.
struct StoredText {
  explicit StoredText(const char* text) { BaseNetServiceRec::CopyText(bytes, sizeof(bytes), text); }
  char bytes[BaseNetServiceRec::kTextSize];
};

// The string as UTF-8, cut to whole characters within the buffer; empty for null and for
// a string UTF-8 cannot carry whole.
UTF8Text ToUTF8(CFStringRef string) {
  UTF8Text text;
  QByteArray bytes;
  if (!cbasefile_internal::CopyUtf8(string, &bytes)) return text;
  int used = std::min(bytes.size(), static_cast<int>(sizeof(text.bytes) - 1));
  // A cut inside a character backs up to its first byte.
  while (used > 0 && used < bytes.size() && (static_cast<uint8_t>(bytes[used]) & 0xC0) == 0x80) --used;
  std::memcpy(text.bytes, bytes.constData(), static_cast<size_t>(used));
  return text;
}

// Every failure goes to the log once, at level 1 with its number.
void LogFailure(CFStringRef text, int32_t error) { ZRLogWithParams(1, CFSTR("BaseNetService"), error, CFSTR("%@"), text); }

// The text record of a publication: 2,048 zero bytes, as the readers of it expect.
constexpr uint16_t kTextRecordSize = 2048;
const unsigned char kTextRecord[kTextRecordSize] = {};

using Clock = std::chrono::steady_clock;

// Rounded up: a wait cut to the millisecond below would end before its time is up.
int32_t MillisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int32_t>(left) : 0;
}

}  // namespace

// The platform calls these on the thread inside DNSServiceProcessResult, that is, on the
// thread of the BaseNetService call in progress; the context is that object (borrowed).
struct BaseNetService::ReplyCallbacks {
  static void DNSSD_API Register(DNSServiceRef, DNSServiceFlags, DNSServiceErrorType error, const char* name,
                                 const char* type, const char* domain, void* context) {
    auto* service = static_cast<BaseNetService*>(context);
    ++service->mReplyCount;
    if (error != kDNSServiceErr_NoError) {
      service->StoreReplyError(error, CFSTR("BaseNetService::RegisterCB failed"));
      return;
    }
    auto* record = new BaseNetServiceRec();
    record->SetName(name);
    record->SetType(type);
    record->SetDomain(domain);
    CFArrayAppendValue(service->mRecords, record);
    service->SetCurrentServiceRec(record);
    record->Release();  // the array and the current record hold it
  }

  static void DNSSD_API Browse(DNSServiceRef, DNSServiceFlags flags, uint32_t interfaceIndex,
                               DNSServiceErrorType error, const char* name, const char* type, const char* domain,
                               void* context) {
    auto* service = static_cast<BaseNetService*>(context);
    ++service->mReplyCount;
    service->HandleBrowseReply((flags & kDNSServiceFlagsAdd) != 0, interfaceIndex, error, name, type, domain);
  }

  static void DNSSD_API Resolve(DNSServiceRef, DNSServiceFlags, uint32_t interfaceIndex, DNSServiceErrorType error,
                                const char* fullName, const char* hostTarget, uint16_t networkPort, uint16_t,
                                const unsigned char*, void* context) {
    auto* service = static_cast<BaseNetService*>(context);
    ++service->mReplyCount;
    if (error != kDNSServiceErr_NoError) {
      service->StoreReplyError(error, CFSTR("BaseNetService::ResolveCB failed"));
      return;
    }
    BaseNetServiceRec* record = service->mPendingRecord;
    if (!record || service->mResolved) return;  // the first answer stands
    record->SetFullName(fullName);
    record->SetHostTarget(hostTarget);
    record->SetPort(ntohs(networkPort));
    record->SetInterfaceIndex(interfaceIndex);
    service->mResolved = true;
  }

  static void DNSSD_API Query(DNSServiceRef, DNSServiceFlags flags, uint32_t, DNSServiceErrorType error,
                              const char*, uint16_t recordType, uint16_t recordClass, uint16_t dataLength,
                              const void* data, uint32_t, void* context) {
    auto* service = static_cast<BaseNetService*>(context);
    ++service->mReplyCount;
    if (error != kDNSServiceErr_NoError) {
      service->StoreReplyError(error, CFSTR("BaseNetService::QueryCB failed"));
      return;
    }
    BaseNetServiceRec* record = service->mPendingRecord;
    // Only an added IPv4 answer of the expected size is an address.
    if (!record || record->HasAddress() || !(flags & kDNSServiceFlagsAdd)) return;
    if (recordType != kDNSServiceType_A || recordClass != kDNSServiceClass_IN || dataLength != 4 || !data) return;
    char dotted[INET_ADDRSTRLEN] = {};
    if (inet_ntop(AF_INET, data, dotted, sizeof(dotted))) record->SetAddress(dotted);
  }
};

BaseNetService::BaseNetService() : mRecords(CFArrayCreateMutable(nullptr, 0, &CBaseCore::sArrayCallbacks)) {}

BaseNetService::~BaseNetService() {
  if (mRegistration) DNSServiceRefDeallocate(mRegistration);
  SetCurrentServiceRec(nullptr);
  if (mRecords) CFRelease(mRecords);
  if (mDomain) CFRelease(mDomain);
  if (mType) CFRelease(mType);
  if (mName) CFRelease(mName);
}

int32_t BaseNetService::Init(CFStringRef domain, CFStringRef name, CFStringRef type, uint16_t port, bool localOnly) {
  SetDomain(domain);
  SetName(name);
  SetType(type);
  mPort = port;
  mLocalOnly = localOnly;
  return 0;
}

namespace {
void ReplaceString(CFStringRef& slot, CFStringRef value) {
  if (value) CFRetain(value);
  if (slot) CFRelease(slot);
  slot = value;
}
}  // namespace

void BaseNetService::SetDomain(CFStringRef domain) { ReplaceString(mDomain, domain); }
void BaseNetService::SetName(CFStringRef name) { ReplaceString(mName, name); }
void BaseNetService::SetType(CFStringRef type) { ReplaceString(mType, type); }

void BaseNetService::SetCurrentServiceRec(BaseNetServiceRec* record) {
  if (record) record->AddRef();
  if (mCurrentRecord) mCurrentRecord->Release();
  mCurrentRecord = record;
}

CFIndex BaseNetService::GetRecordCount() const { return CFArrayGetCount(mRecords); }

uint32_t BaseNetService::GetInterfaceIndex() const {
  if (!mLocalOnly) return kDNSServiceInterfaceIndexAny;
  // Avahi refuses the local-only index; loopback keeps the traffic on this machine. With
  // no loopback interface the local-only index goes through and the refusal with it.
  const unsigned int loopback = if_nametoindex("lo");
  return loopback ? loopback : kDNSServiceInterfaceIndexLocalOnly;
}

void BaseNetService::StoreReplyError(int32_t error, CFStringRef text) {
  mLastError = error;
  mCallReplyError = error;
  LogFailure(text, error);
}

bool BaseNetService::waitToRead(DNSServiceRef reference, int32_t milliseconds) {
  const int descriptor = DNSServiceRefSockFD(reference);
  if (descriptor < 0) return false;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    pollfd entry{descriptor, POLLIN, 0};
    const int ready = poll(&entry, 1, MillisecondsLeft(deadline));
    if (ready > 0) return true;
    if (ready == 0 || errno != EINTR) return false;
  }
}

int32_t BaseNetService::ProcessUntilReply(DNSServiceRef reference, const int32_t& replies, int32_t milliseconds) {
  // Avahi hands its own bookkeeping through the same socket, so a batch may carry no
  // reply: keep processing until one came or the time is up.
  const int32_t before = replies;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
  while (replies == before) {
    const int32_t left = MillisecondsLeft(deadline);
    if (left == 0 || !waitToRead(reference, left)) return kNoReplyErr;
    const DNSServiceErrorType error = DNSServiceProcessResult(reference);
    if (error != kDNSServiceErr_NoError) return error;
  }
  return 0;
}

int32_t BaseNetService::Publish() {
  // One publication per object: a new one withdraws the earlier.
  if (mRegistration) {
    DNSServiceRefDeallocate(mRegistration);
    mRegistration = nullptr;
  }
  const UTF8Text name = ToUTF8(mName);
  const UTF8Text type = ToUTF8(mType);
  const UTF8Text domain = ToUTF8(mDomain);
  mReplyCount = 0;
  mCallReplyError = 0;
  DNSServiceRef reference = nullptr;
  DNSServiceErrorType error =
      DNSServiceRegister(&reference, 0, GetInterfaceIndex(), name.bytes, type.bytes, domain.bytes, nullptr,
                         htons(mPort), kTextRecordSize, kTextRecord, &ReplyCallbacks::Register, this);
  if (error != kDNSServiceErr_NoError) {
    LogFailure(CFSTR("BaseNetService::Publish DNSServiceRegister failed"), error);
    return error;
  }
  error = ProcessUntilReply(reference, mReplyCount, mReplyWait);
  if (error != kDNSServiceErr_NoError) LogFailure(CFSTR("BaseNetService::Publish DNSServiceProcessResult failed"), error);
  if (error == kDNSServiceErr_NoError) error = mCallReplyError;  // logged by the callback
  if (error != kDNSServiceErr_NoError) {
    // A publication that did not succeed is withdrawn rather than left to finish unseen.
    DNSServiceRefDeallocate(reference);
    return error;
  }
  mRegistration = reference;
  return 0;
}

void BaseNetService::HandleBrowseReply(bool added, uint32_t interfaceIndex, int32_t error, const char* name,
                                       const char* type, const char* domain) {
  if (error != kDNSServiceErr_NoError) {
    StoreReplyError(error, CFSTR("BaseNetService::RegisterCB failed"));
    return;
  }
  if (added) {
    auto* record = new BaseNetServiceRec();
    record->SetName(name);
    record->SetType(type);
    record->SetDomain(domain);
    record->SetInterfaceIndex(interfaceIndex);
    CFArrayAppendValue(mRecords, record);
    record->Release();  // the array holds it
    return;
  }
  // A service that went away must not be found: drop what earlier replies reported of it
  // (compared as a record would store the texts).
  const StoredText goneName(name), goneType(type), goneDomain(domain);
  for (CFIndex index = CFArrayGetCount(mRecords); index-- > 0;) {
    const auto* record = static_cast<const BaseNetServiceRec*>(CFArrayGetValueAtIndex(mRecords, index));
    if (record->GetInterfaceIndex() == interfaceIndex && std::strcmp(record->GetName(), goneName.bytes) == 0 &&
        std::strcmp(record->GetType(), goneType.bytes) == 0 && std::strcmp(record->GetDomain(), goneDomain.bytes) == 0)
      CFArrayRemoveValueAtIndex(mRecords, index);
  }
}

int32_t BaseNetService::Browse() {
  const UTF8Text type = ToUTF8(mType);
  const UTF8Text domain = ToUTF8(mDomain);
  mReplyCount = 0;
  mCallReplyError = 0;
  DNSServiceRef reference = nullptr;
  DNSServiceErrorType error = DNSServiceBrowse(&reference, 0, GetInterfaceIndex(), type.bytes, domain.bytes,
                                               &ReplyCallbacks::Browse, this);
  if (error != kDNSServiceErr_NoError) {
    LogFailure(CFSTR("BaseNetService::Browse DNSServiceBrowse failed"), error);
    return error;
  }
  error = ProcessUntilReply(reference, mReplyCount, kBrowseWaitMilliseconds);
  // Replies that are already waiting belong to the same batch (Avahi may split one
  // answer over several passes); the count bounds a socket that never runs dry.
  for (int pass = 0; error == kDNSServiceErr_NoError && pass < 16 && waitToRead(reference, 0); ++pass)
    error = DNSServiceProcessResult(reference);
  DNSServiceRefDeallocate(reference);
  if (error == kNoReplyErr) return kNoReplyErr;  // nothing arrived: no such service now
  if (error != kDNSServiceErr_NoError) {
    LogFailure(CFSTR("BaseNetService::Resolve DNSServiceProcessResult failed"), error);
    return error;
  }
  return mCallReplyError;  // logged by the callback
}

BaseNetServiceRec* BaseNetService::FindServiceWithName(CFStringRef name) const {
  if (!name) return nullptr;
  // Compared as a record stores its name, so an over-long name meets its stored cut.
  const StoredText wanted(ToUTF8(name).bytes);
  const CFIndex count = CFArrayGetCount(mRecords);
  for (CFIndex index = 0; index < count; ++index) {
    auto* record = static_cast<BaseNetServiceRec*>(const_cast<void*>(CFArrayGetValueAtIndex(mRecords, index)));
    if (std::strcmp(record->GetName(), wanted.bytes) == 0) return record;
  }
  return nullptr;
}

int32_t BaseNetService::ResolveService(BaseNetServiceRec* record) {
  mReplyCount = 0;
  mCallReplyError = 0;
  mResolved = false;
  DNSServiceRef reference = nullptr;
  DNSServiceErrorType error = DNSServiceResolve(&reference, 0, GetInterfaceIndex(), record->GetName(),
                                                record->GetType(), record->GetDomain(), &ReplyCallbacks::Resolve, this);
  if (error != kDNSServiceErr_NoError) {
    LogFailure(CFSTR("BaseNetService::Resolve DNSServiceResolve failed"), error);
    return error;
  }
  mPendingRecord = record;
  error = ProcessUntilReply(reference, mReplyCount, mReplyWait);
  mPendingRecord = nullptr;
  DNSServiceRefDeallocate(reference);
  if (error != kDNSServiceErr_NoError) {
    LogFailure(CFSTR("BaseNetService::Resolve DNSServiceProcessResult failed"), error);
    return error;
  }
  if (!mResolved) return mCallReplyError ? mCallReplyError : kNoReplyErr;  // the callback logged it
  return 0;
}

int32_t BaseNetService::QueryAddress(BaseNetServiceRec* record) {
  mReplyCount = 0;
  mCallReplyError = 0;
  DNSServiceRef reference = nullptr;
  DNSServiceErrorType error =
      DNSServiceQueryRecord(&reference, 0, record->GetInterfaceIndex(), record->GetHostTarget(), kDNSServiceType_A,
                            kDNSServiceClass_IN, &ReplyCallbacks::Query, this);
  if (error != kDNSServiceErr_NoError) {
    LogFailure(CFSTR("BaseNetService::Resolve DNSServiceQueryRecord failed"), error);
    return error;
  }
  mPendingRecord = record;
  error = ProcessUntilReply(reference, mReplyCount, mAddressWait);
  mPendingRecord = nullptr;
  DNSServiceRefDeallocate(reference);
  if (error != kDNSServiceErr_NoError) {
    LogFailure(CFSTR("BaseNetService::Resolve DNSServiceProcessResult 2 failed"), error);
    return error;
  }
  return mCallReplyError;  // logged by the callback
}

int32_t BaseNetService::UseOwnHostAddress(BaseNetServiceRec* record) {
  char hostName[BaseNetServiceRec::kTextSize] = {};
  if (gethostname(hostName, sizeof(hostName) - 1) != 0) return errno;
  record->SetHostTarget(hostName);
  char dotted[BaseNetServiceRec::kAddressSize] = {};
  const int32_t result = CBaseSocket::GetAddrInfo(hostName, dotted);
  if (result == 0) record->SetAddress(dotted);
  return result;
}

void BaseNetService::PrintResult(const BaseNetServiceRec* record) const {
  const int port = record->GetPort();
  if (record->HasAddress()) {
    ZRLogWithParams(1, CFSTR("BaseNetService"), 0, CFSTR("Service Publish succeeded: %s:%d"), record->GetHostTarget(),
                    port);
    ZRLogWithParams(3, CFSTR("BaseNetService"), 0,
                    CFSTR("Connection Test URL: http://%s:%d Type this url into a web browser to test your connection."),
                    record->GetAddress(), port);
  } else {
    ZRLogWithParams(1, CFSTR("BaseNetService"), 0, CFSTR("Service Publish failed: %s:%d"), record->GetName(), port);
  }
}

int32_t BaseNetService::Resolve() {
  BaseNetServiceRec* record = mCurrentRecord;
  if (!record) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  record->AddRef();  // kept while the callbacks fill it, whatever they do to the current record
  int32_t result = ResolveService(record);
  // Without a port there is nothing to stand in for: a failed resolve stays a failure.
  if (result == 0) {
    const int32_t queried = QueryAddress(record);
    if (queried != 0) result = queried;
    if (!record->HasAddress()) result = UseOwnHostAddress(record);
  }
  PrintResult(record);
  record->Release();
  return result;
}
