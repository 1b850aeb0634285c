/*
 * Keeps the reference counts of a message's three objects balanced: the constructors retain, the
 * destructor releases, and null pointers are skipped, so a partly filled message works too.
 */
#include <ZRQtBase/ZRQtServerMsg.h>

ZRQtServerMsg::ZRQtServerMsg(__ZRHttpMessage* request, __ZRHttpMessage* response, __ZRServerConnection* connection)
    : mRequest(request), mResponse(response), mConnection(connection) {
  retainAll();
}

ZRQtServerMsg::ZRQtServerMsg(const ZRQtServerMsg& other)
    : mRequest(other.mRequest), mResponse(other.mResponse), mConnection(other.mConnection) {
  retainAll();
}

ZRQtServerMsg& ZRQtServerMsg::operator=(const ZRQtServerMsg& other) {
  if (this != &other) {
    // The copy retains the new objects first; after the swaps it holds the old ones and releases
    // them when this block ends.
    ZRQtServerMsg copy(other);
    std::swap(mRequest, copy.mRequest);
    std::swap(mResponse, copy.mResponse);
    std::swap(mConnection, copy.mConnection);
  }
  return *this;
}

ZRQtServerMsg::~ZRQtServerMsg() { releaseAll(); }

void ZRQtServerMsg::retainAll() {
  if (mRequest) mRequest->AddRef();
  if (mResponse) mResponse->AddRef();
  if (mConnection) ZRServerConnectionRetain(mConnection);
}

void ZRQtServerMsg::releaseAll() {
  if (mRequest) mRequest->Release();
  if (mResponse) mResponse->Release();
  if (mConnection) ZRServerConnectionRelease(mConnection);
}
