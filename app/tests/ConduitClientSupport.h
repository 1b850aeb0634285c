// A host plug-in's client for the tests: one "layers" command over loopback, sent from a
// client thread while the main thread serves it, and the reply's entries.
#pragma once

#include <ZRCore/CHTTPMessage.h>
#include <ZRCore/ZRHttpMessage.h>
#include <ZRCore/ZRSocket.h>
#include <ZRCore/ZRStream.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <QCoreApplication>
#include <QString>
#include <QVariantMap>

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

namespace conduittest {

// Plays the outside party of an HTTP exchange with a server in the same process, and flattens the
// reply into a status and a Qt map. ask and askWithBody only fill in arguments and end in
// askServer, which runs askFromThisThread on a second thread. Until that thread is done, askServer
// keeps turning the caller's event loop; a plain blocking call there would leave the server unable
// to answer and the client waiting until its timeouts.
inline QString q(CFStringRef s) { return ZRQtStringUtils::createQStringFromCFStringRef(s); }

// The defaults describe a failed exchange: if opening, writing or reading fails, answered stays
// false and status stays 0. A reply that arrived without content has answered true and no entries.
struct Reply {
  bool answered = false;
  int status = 0;
  QVariantMap entries;  // numbers and texts
};

// Sends one request to `uri` (with a command, or none) and its parameters (and one extra
// header, and a body of XML when one is given) from a client thread while the main thread
// serves it.
// The exchange itself, on the calling thread (a client thread: the main thread serves).
inline Reply askFromThisThread(uint16_t port, CFStringRef uri, const char* cmd,
                               const std::vector<std::pair<const char*, QString>>& params, const char* header = nullptr,
                               const char* value = nullptr, const QByteArray& body = QByteArray()) {
  Reply out;
  {
    __ZRSocket* socket = ZRSocketCreate();
    ZRSocketSetAddressLoopback(socket, port);
    ZRSocketSetTimeouts(socket, 10, 10);
    // When the open fails, only the socket exists, so the stream and messages are created and
    // released inside this branch while the socket is closed and released after it.
    if (ZRSocketOpen(socket) == 0) {
      __ZRStream* stream = ZRStreamCreateForSocket(socket);
      // CFRelease must not be given null, so a request without a command also skips the release.
      CFStringRef command = cmd != nullptr ? CFStringCreateWithCString(nullptr, cmd, kCFStringEncodingUTF8) : nullptr;
      __ZRHttpMessage* request = ZRHttpMessageCreateRequest(uri, command);
      if (command != nullptr) CFRelease(command);
      for (const auto& param : params) {
        CFStringRef name = CFStringCreateWithCString(nullptr, param.first, kCFStringEncodingUTF8);
        CFStringRef text = ZRQtStringUtils::createCFStringRefFromQString(param.second);
        ZRHttpMessageAddParamString(request, name, text);
        CFRelease(name);
        CFRelease(text);
      }
      // A caller that names a header must pass its value too, because the value is converted
      // without a null check of its own.
      if (header != nullptr) {
        CFStringRef name = CFStringCreateWithCString(nullptr, header, kCFStringEncodingUTF8);
        CFStringRef text = CFStringCreateWithCString(nullptr, value, kCFStringEncodingUTF8);
        static_cast<CHTTPMessage*>(request)->SetHeader(name, text);
        CFRelease(name);
        CFRelease(text);
      }
      // An empty array counts as no body, so the request then gets no content type either.
      if (!body.isEmpty()) {
        CFDataRef data = CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(body.constData()), body.size());
        static_cast<CHTTPMessage*>(request)->SetContent(CFSTR("text/xml"), data);
        CFRelease(data);
      }
      __ZRHttpMessage* reply = ZRHttpMessageCreate();
      // The read runs only after a successful write; otherwise it would wait for a reply to a
      // request that was never fully sent.
      if (ZRHttpMessageWrite(request, stream) == 0 && ZRHttpMessageRead(reply, stream) == 0) {
        out.answered = true;
        out.status = static_cast<CHTTPMessage*>(reply)->GetStatusCode();
        CFDictionaryRef content = ZRHttpMessageGetContent(reply);
        const CFIndex count = content != nullptr ? CFDictionaryGetCount(content) : 0;
        // The two arrays are parallel: keys[i] belongs to values[i]. A null content gives a count
        // of 0, two empty arrays and no loop.
        std::vector<const void*> keys(static_cast<size_t>(count)), values(static_cast<size_t>(count));
        if (count > 0) CFDictionaryGetKeysAndValues(content, keys.data(), values.data());
        for (CFIndex i = 0; i < count; ++i) {
          const QString key = q(static_cast<CFStringRef>(keys[static_cast<size_t>(i)]));
          auto entry = static_cast<CFTypeRef>(values[static_cast<size_t>(i)]);
          if (CFGetTypeID(entry) == CFNumberGetTypeID()) {
            int32_t number = 0;
            CFNumberGetValue(static_cast<CFNumberRef>(entry), kCFNumberSInt32Type, &number);
            out.entries.insert(key, number);
          } else if (CFGetTypeID(entry) == CFStringGetTypeID()) {
            out.entries.insert(key, q(static_cast<CFStringRef>(entry)));
          } else {
            // A CFBoolean, array or nested dictionary ends here. The key is still kept, so
            // contains() can tell such an entry from a missing one.
            out.entries.insert(key, QStringLiteral("<other>"));
          }
        }
      }
      // The content came from a Get call and is borrowed from the reply, so this release must
      // follow the loop that turns it into Qt values.
      ZRHttpMessageRelease(reply);
      ZRHttpMessageRelease(request);
      ZRStreamRelease(stream);
    }
    ZRSocketClose(socket);
    ZRSocketRelease(socket);
  }
  return out;
}

inline Reply askServer(uint16_t port, CFStringRef uri, const char* cmd,
                       const std::vector<std::pair<const char*, QString>>& params, const char* header = nullptr,
                       const char* value = nullptr, const QByteArray& body = QByteArray()) {
  Reply out;
  // The client thread sets this after it has stored the result, and the loop below ends on it. It
  // is atomic because both threads use it at once.
  std::atomic<bool> done{false};
  std::thread client([&] {
    out = askFromThisThread(port, uri, cmd, params, header, value, body);
    done = true;
  });
  while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  // The lambda holds references to this function's locals and parameters, so the thread must have
  // ended before they go out of scope.
  client.join();
  return out;
}

// One "layers" command, as a host plug-in sends it.
inline Reply ask(uint16_t port, const char* cmd, const std::vector<std::pair<const char*, QString>>& params,
                 const char* header = nullptr, const char* value = nullptr, const QByteArray& body = QByteArray()) {
  return askServer(port, CFSTR("layers"), cmd, params, header, value, body);
}

inline Reply askWithBody(uint16_t port, const char* cmd, const std::vector<std::pair<const char*, QString>>& params,
                         const QByteArray& body) {
  return ask(port, cmd, params, nullptr, nullptr, body);
}

}  // namespace conduittest
