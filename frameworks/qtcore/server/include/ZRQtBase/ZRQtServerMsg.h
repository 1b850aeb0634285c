// ZRQtServerMsg: one request of the local request server as the main thread's receiver
// gets it from the server bridge (ZRQtLocalServer): the request, the response to fill
// and the server connection of the client (whose listener stream reaches the client's
// own listener). The bridge sends the response once the receiver returns.
//
// A value: each copy holds one reference to each of the three objects (any may be null:
// a connectionAdded message has no request or response). The objects belong to the
// connection's thread until the receiver is called; the receiver uses them on the main
// thread while that thread waits, and must not keep the request or the response beyond
// its return.
#pragma once

#include <ZRQtBase/ZRQtBaseExport.h>

#include <ZRCore/CHTTPMessage.h>
#include <ZRCore/ZRServer.h>

#include <QMetaType>

class ZRQTBASE_EXPORT ZRQtServerMsg {
 public:
  ZRQtServerMsg() = default;
  // Each argument is borrowed and retained.
  ZRQtServerMsg(__ZRHttpMessage* request, __ZRHttpMessage* response, __ZRServerConnection* connection);
  ZRQtServerMsg(const ZRQtServerMsg& other);
  ZRQtServerMsg& operator=(const ZRQtServerMsg& other);
  ~ZRQtServerMsg();

  // Lent, valid while this message lives.
  __ZRHttpMessage* request() const { return mRequest; }
  __ZRHttpMessage* response() const { return mResponse; }
  __ZRServerConnection* connection() const { return mConnection; }

 private:
  void retainAll();
  void releaseAll();

  __ZRHttpMessage* mRequest = nullptr;          // retained
  __ZRHttpMessage* mResponse = nullptr;         // retained
  __ZRServerConnection* mConnection = nullptr;  // retained
};

Q_DECLARE_METATYPE(ZRQtServerMsg)
