// The library's concrete request server and the manager behind the ZRServer handle.
//
// CServer: the request server as CBaseServer is; CServerConnectionFactory makes its
// connections (CServerConnection). CServerBroadcaster: the process-wide broadcaster of the
// servers, made on first use and never destroyed; CServerListener: a broadcast listener
// inside the process that calls a procedure. CServerMgr (handle __ZRServer): owns one
// server; a program creates a manager, initialises it, installs the connection-create
// callback (CServerConnection::SetConnectionCreateCB), starts listening and answers
// requests through the callbacks of each connection.
#pragma once

#include "CBaseMsgBroadcaster.h"
#include "CBaseServer.h"
#include "CServerConnection.h"
#include "ZRCoreExport.h"

#include <stdint.h>

class ZRCORE_EXPORT CServer : public CBaseServer {};

class ZRCORE_EXPORT CServerBroadcaster : public CBaseMsgBroadcaster {
 public:
  // The broadcaster of the process (lent; never destroyed), made on first use.
  static CServerBroadcaster* GetSharedInstance();

 protected:
  ~CServerBroadcaster() override = default;
};

class ZRCORE_EXPORT CServerConnectionFactory : public CBaseConnectionFactory {
 public:
  CBaseConnection* CreateInstance() override { return new CServerConnection(); }

 protected:
  ~CServerConnectionFactory() override = default;
};

// A listener's procedure: gets the context and the message (borrowed).
typedef void (*CServerListenerProcPtr)(void* context, CBaseMsg* message);

class ZRCORE_EXPORT CServerListener : public CBaseMsgListener {
 public:
  // Set before the listener is registered.
  void SetListenerCB(CServerListenerProcPtr procedure, void* context) {
    mProcedure = procedure;
    mContext = context;
  }
  // Calls procedure(context, message) when a procedure is set; returns 0.
  int32_t Listen(CBaseMsg* message) override;

 protected:
  ~CServerListener() override = default;

 private:
  CServerListenerProcPtr mProcedure = nullptr;
  void* mContext = nullptr;
};

class ZRCORE_EXPORT CServerMgr : public CBaseCore {
 public:
  CServerMgr() = default;

  // A process-wide manager (lent; never destroyed), made on first use, besides those that
  // ZRServerCreate makes.
  static CServerMgr* GetMgr();

  // Makes the server with a connection factory and the initialised shared broadcaster.
  // The two arguments are not used. 0 (also when already initialised), or the
  // broadcaster's or server's failure (logged).
  int32_t Initialize(CServerListenerProcPtr procedure, void* context);
  // CBaseServer::StartListening2; 1005 (logged) before Initialize.
  int32_t StartListening(ZRServerListenAddress kind, uint16_t port);
  // CBaseServer::Shutdown; 0 before Initialize.
  int32_t Shutdown();
  // The bound port; 0 when not listening.
  uint16_t GetListeningPort();
  // The server (lent), or null before Initialize.
  CServer* GetServer() const { return mServer; }

 protected:
  // Shuts the server down and deletes it.
  ~CServerMgr() override;

 private:
  // Initialize, StartListening, Shutdown and GetListeningPort are called by the owner of
  // the manager from one thread at a time; the server guards itself.
  CServer* mServer = nullptr;  // owned
};

typedef class CServerMgr __ZRServer;
