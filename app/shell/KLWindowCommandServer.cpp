/*
 * Runs a local server, records its port under the product key and publishes it for discovery,
 * handing each request to the handler given at construction. start() has to come first, since the
 * port that is written and published is known only once the server listens. The publication is
 * dropped in one place, used by stop(), by the destructor and after a publication that failed. The
 * destructor does no more than that, as the server object belongs to the parent.
 */
#include "KLWindowCommandServer.h"

#include "KLHostConfig.h"

#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRNetService.h>
#include <ZRCore/ZRProduct.h>
#include <ZRCore/ZRUtils.h>
#include <ZRQtBase/ZRQtLocalServer.h>
#include <ZRQtBase/ZRQtStringUtils.h>

namespace {

// One name for the whole process, made at first use. It is read when a server publishes, so a name
// set later does not change a publication already made.
QString& serviceNameOverride() {
  static QString name;
  return name;
}

}  // namespace

KLWindowCommandServer::KLWindowCommandServer(QObject& parent, const KLHostConfig& config,
                                             std::function<void(const ZRQtServerMsg&)> handler)
    : mParent(parent), mConfig(config), mHandler(std::move(handler)) {}

KLWindowCommandServer::~KLWindowCommandServer() { withdraw(); }

int32_t KLWindowCommandServer::start() {
  mServer = new ZRQtLocalServer(&mParent);
  QObject::connect(mServer, &ZRQtLocalServer::serverRequest, &mParent,
                   [this](const ZRQtServerMsg& message) { mHandler(message); });
  const int32_t result = mServer->start(0);
  // After a failed start the server object stays, but no port has been written and nothing is
  // published.
  if (result != 0) return result;
  CFStringRef key = ZRQtStringUtils::createCFStringRefFromQString(mConfig.productKey());
  const int32_t written = key != nullptr ? ZRUtilsWriteServerData(key, mServer->port()) : -108;
  if (key != nullptr) CFRelease(key);
  // Without the file a second start cannot find this one, but this instance still works.
  if (written != 0) ZR_LOG_EVENT(written);
  ZRLogUTF8("Local command server listening on 127.0.0.1:%u\n", static_cast<unsigned>(mServer->port()));
  publish();
  return 0;
}

void KLWindowCommandServer::publish() {
  // Peers that look the product up by discovery browse for its display name; the server
  // listens on loopback only, so the publication stays on this machine too.
  CFStringRef key = ZRQtStringUtils::createCFStringRefFromQString(mConfig.productKey());
  __ZRProduct* product = key != nullptr ? ZRProductGetProduct(key) : nullptr;
  if (key != nullptr) CFRelease(key);
  CFStringRef name = product != nullptr ? ZRProductGetDisplayName(product) : nullptr;
  // Either way `name` then carries one reference of its own: the override's string is newly
  // created, while the display name is only borrowed and has to be retained. The single release
  // below thus fits both.
  if (!serviceNameOverride().isEmpty()) name = ZRQtStringUtils::createCFStringRefFromQString(serviceNameOverride());
  else if (name != nullptr) CFRetain(name);
  if (name == nullptr || mServer == nullptr) {
    if (name != nullptr) CFRelease(name);
    return;
  }
  mNetService = ZRNetServiceCreate();
  int32_t result = mNetService != nullptr ? ZRNetServiceInitialize(mNetService, CFSTR("local"), name,
                                                                    CFSTR("_mavrel._tcp."), mServer->port(), true)
                                          : -108;
  CFRelease(name);
  if (result == 0) result = ZRNetServicePublish(mNetService);
  if (result != 0) {
    // Without a discovery daemon peers still find the server through "ServerData.plist".
    ZRLogUTF8("KLMainWindow: the command server is not published (%d)\n", result);
    // Drops the service object that was created, so that isPublished() answers false.
    withdraw();
  }
}

void KLWindowCommandServer::setServiceName(const QString& name) { serviceNameOverride() = name; }

void KLWindowCommandServer::withdraw() {
  // Lets this run more than once, as when stop() is followed by the destructor.
  if (mNetService == nullptr) return;
  ZRNetServiceRelease(mNetService);
  mNetService = nullptr;
}

void KLWindowCommandServer::stop(bool forgetPort) {
  // The publication goes first, so that peers are not pointed to a server that has stopped
  // listening.
  withdraw();
  if (mServer == nullptr) return;
  // The port file stays in this case; only the listening ends.
  if (!forgetPort) {
    mServer->stop();
    return;
  }
  // Port 0 means nothing is listening, and the port file is then left as it is.
  if (mServer->port() == 0) return;
  mServer->stop();
  CFStringRef key = ZRQtStringUtils::createCFStringRefFromQString(mConfig.productKey());
  if (key != nullptr) {
    ZRUtilsDeleteServerData(key);
    CFRelease(key);
  }
}

uint16_t KLWindowCommandServer::port() const { return mServer != nullptr ? mServer->port() : 0; }
