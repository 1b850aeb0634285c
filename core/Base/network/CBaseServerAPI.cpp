/*
 * Client side of the server handshake, run over up to two streams. Connect sends a "connect"
 * request on the command stream and keeps the connection id from the answer; ConnectListener then
 * presents that id on the message stream. The streams must be set before Connect, and Disconnect
 * gives up both of them along with the id.
 */
#include "CBaseServerAPI.h"

#include "CBaseResponse.h"
#include "CHTTPMessage.h"
#include "ZRErrors.h"
#include "ZRLog.h"

namespace {

template <typename T>
void ReplaceObject(T*& field, T* value) {
  // The new object gains its reference first, so setting the one already held cannot destroy it in
  // between.
  if (value) value->AddRef();
  if (field) field->Release();
  field = value;
}

// Writes the request on `stream` and reads the answer into `answer`.
int32_t Exchange(CBaseStream* stream, CHTTPMessage& request, CHTTPMessage& answer) {
  const int32_t result = request.Write(stream);
  return result != 0 ? result : answer.Read(stream);
}

}  // namespace

CBaseServerAPI::~CBaseServerAPI() { CBaseServerAPI::Disconnect(); }

void CBaseServerAPI::SetCmdStream(CBaseStream* stream) { ReplaceObject(mCmdStream, stream); }
void CBaseServerAPI::SetMsgStream(CBaseStream* stream) { ReplaceObject(mMsgStream, stream); }

void CBaseServerAPI::SetConnectionID(CFStringRef id) {
  if (id) CFRetain(id);
  if (mConnectionID) CFRelease(mConnectionID);
  mConnectionID = id;
}

int32_t CBaseServerAPI::Connect(int32_t apiVersion) {
  if (!mCmdStream) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  int32_t result = mCmdStream->Open();
  if (result == 0) {
    CHTTPMessage* request = new CHTTPMessage(CFSTR("GET"), CFSTR("server"), CFSTR("connect"));
    request->SetParam(CFSTR("api-version"), apiVersion);
    CHTTPMessage* answer = new CHTTPMessage(kHTTPMessageResponse);
    result = Exchange(mCmdStream, *request, *answer);
    if (result == 0) {
      CBaseResponse* record = answer->GetBaseResponse();
      if (!record) {
        result = kZRInvalidDataErr;
        ZR_LOG_EVENT(result);
      } else if (record->GetResult() != 0) {
        // A server with another API version answers with an id as well as a nonzero result, so the
        // result is tested before the id.
        result = record->GetResult();
        ZR_LOG_EVENT(result);
      } else if (!record->GetConnectionID()) {
        result = kZRInvalidDataErr;
        ZR_LOG_EVENT(result);
      } else {
        SetConnectionID(record->GetConnectionID());
      }
    }
    answer->Release();
    request->Release();
  }
  if (result == 0) result = ConnectListener();
  // This also drops the streams: after a failed handshake both must be set again, or the next
  // Connect returns kZRBadArgumentErr.
  if (result != 0) Disconnect();
  return result;
}

int32_t CBaseServerAPI::ConnectListener() {
  // Without a message stream the connection is command-only, which counts as success.
  if (!mMsgStream) return 0;
  int32_t result = mMsgStream->Open();
  if (result != 0) return result;
  CHTTPMessage* request = new CHTTPMessage(CFSTR("GET"), CFSTR("server"), CFSTR("connect_listener"));
  if (mConnectionID) request->SetParam(CFSTR("connection-id"), mConnectionID);
  CHTTPMessage* answer = new CHTTPMessage(kHTTPMessageResponse);
  result = Exchange(mMsgStream, *request, *answer);
  answer->Release();
  request->Release();
  return result;
}

// Repeated calls are harmless, since the first leaves all three fields null.
int32_t CBaseServerAPI::Disconnect() {
  SetConnectionID(nullptr);
  if (mCmdStream) mCmdStream->Close();
  if (mMsgStream) mMsgStream->Close();
  ReplaceObject<CBaseStream>(mCmdStream, nullptr);
  ReplaceObject<CBaseStream>(mMsgStream, nullptr);
  return 0;
}
