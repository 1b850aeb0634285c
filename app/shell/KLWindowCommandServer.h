// KLWindowCommandServer: the main window's local command server on loopback. Its port is
// written where a second start looks for it ("ServerData.plist") and it is published for
// discovery under the product's display name; requests go to the handler the window gives.
//
// Main thread only, but for localServer(), which the shut-down thread may tell to close.
#pragma once


#include <ZRQtBase/ZRQtServerMsg.h>

#include <QString>

#include <functional>
#include <stdint.h>

class BaseNetService;
class KLHostConfig;
typedef BaseNetService __ZRNetService;
class QObject;
class ZRQtLocalServer;

class KLWindowCommandServer {
 public:
  // `parent` owns the server object and is the object its requests are handled in; the
  // port file and the publication are those of the product `config` describes (it outlives
  // the server).
  KLWindowCommandServer(QObject& parent, const KLHostConfig& config, std::function<void(const ZRQtServerMsg&)> handler);
  KLWindowCommandServer(const KLWindowCommandServer&) = delete;
  KLWindowCommandServer& operator=(const KLWindowCommandServer&) = delete;
  ~KLWindowCommandServer();

  // Listens on a free port: 0, or the listening's failure. Neither a port file that cannot
  // be written nor a publication that fails keeps start-up from going on (both are logged).
  int32_t start();
  // Withdraws the publication and stops listening; `forgetPort` also deletes the port file
  // (when the server was listening), so a later start finds no stale port.
  void stop(bool forgetPort);

  // 0 when the server is not running.
  uint16_t port() const;
  bool isPublished() const { return mNetService != nullptr; }
  // The server object (a child of the parent), null before start.
  ZRQtLocalServer* localServer() const { return mServer; }

  // The name the server is published under; empty (the default) is the product's display
  // name, which peers browse for. Tests running windows side by side set their own.
  static void setServiceName(const QString& name);

 private:
  void publish();
  void withdraw();

  QObject& mParent;
  const KLHostConfig& mConfig;
  std::function<void(const ZRQtServerMsg&)> mHandler;
  ZRQtLocalServer* mServer = nullptr;  // child of the parent
  __ZRNetService* mNetService = nullptr;  // one reference while published
};
