/*
 * Finds the process that the published server data names, checks it through /proc and passes it a
 * list of arguments over a loopback socket. handOff is the entry: it reads port and process
 * number, has isOurProgram check the process, and leaves the exchange to sendInstance, which reads
 * the answer that sendRequestCopy fetches. Arguments go out exactly as given, so relative paths
 * must have been through withAbsolutePaths first. No state is kept between calls; each request
 * opens and closes its own socket.
 */
#include "KLInstanceGuard.h"

#include <ZRCore/ZRHttpMessage.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRSocket.h>
#include <ZRCore/ZRStream.h>
#include <ZRCore/ZRUtils.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFDictionary.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <sys/stat.h>
#include <unistd.h>

bool KLInstanceGuard::isOurProgram(int32_t pid, const QString& procRoot) {
  if (pid <= 0) return false;
  const QString folder = QStringLiteral("%1/%2").arg(procRoot).arg(pid);
  struct stat info;
  // The stat fails when the process has ended, and the owner of its /proc folder is the user it
  // runs as. Another user's process is turned down before its link is read.
  if (::stat(QFile::encodeName(folder).constData(), &info) != 0 || info.st_uid != ::getuid()) return false;
  const QString theirs = QFileInfo(QFile::symLinkTarget(folder + QStringLiteral("/exe"))).fileName();
  // Read from the real /proc even when procRoot points elsewhere, because our own name must be
  // that of the running program.
  const QString ours = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).fileName();
  // Only the file name counts, so the same program started from another folder matches. The empty
  // test keeps two unreadable links from comparing equal.
  return !theirs.isEmpty() && theirs == ours;
}

QStringList KLInstanceGuard::withAbsolutePaths(const QStringList& arguments, const QString& folder) {
  QStringList out;
  const QDir base(folder);
  for (const QString& argument : arguments) {
    // With folder "/home/u", "a.jpg" becomes "/home/u/a.jpg", while "-x", "/b.jpg" and an empty
    // argument stay as they are. The order and number of arguments do not change.
    const bool path = !argument.isEmpty() && !argument.startsWith(QLatin1Char('-'));
    // Joined, not cleaned: "link/../a.jpg" must go where the file system takes it.
    out.append(path && QDir::isRelativePath(argument) ? base.absoluteFilePath(argument) : argument);
  }
  return out;
}

bool KLInstanceGuard::handOff(const QString& productKey, const QStringList& arguments, int timeoutSeconds,
                              QStringList* refused) {
  CFStringRef key = ZRQtStringUtils::createCFStringRefFromQString(productKey);
  if (key == nullptr) return false;
  int32_t port = 0;
  int32_t pid = 0;
  const int32_t result = ZRUtilsReadServerData(key, port, pid);
  CFRelease(key);
  if (result != 0 || port <= 0 || pid <= 0) return false;
  // Process numbers are reused, so old server data can name this very process; without the first
  // test it could try to hand its files to itself.
  if (pid == static_cast<int32_t>(::getpid()) || !isOurProgram(pid)) {
    ZRLogUTF8("KLInstanceGuard: the server data names process %d, which is not a running instance\n", pid);
    return false;
  }
  return sendInstance(static_cast<uint16_t>(port), arguments, timeoutSeconds, refused);
}

bool KLInstanceGuard::sendInstance(uint16_t port, const QStringList& arguments, int timeoutSeconds,
                                   QStringList* refused) {
  // Cleared before anything can fail, so a false return leaves no paths from an earlier call.
  if (refused != nullptr) refused->clear();
  CFDictionaryRef content = sendRequestCopy(port, CFSTR("layers"), CFSTR("instance"), arguments, timeoutSeconds);
  const bool taken = content != nullptr && CFDictionaryGetCount(content) > 0;
  // Borrowed from content, so content may only be released after the loop below has copied the
  // strings out.
  auto list = content != nullptr ? static_cast<CFTypeRef>(CFDictionaryGetValue(content, CFSTR("Refused"))) : nullptr;
  if (taken && refused != nullptr && list != nullptr && CFGetTypeID(list) == CFArrayGetTypeID()) {
    // Only what was sent can have been refused: the reply cannot make this start print
    // anything else.
    auto array = static_cast<CFArrayRef>(list);
    QSet<QString> unreported(arguments.begin(), arguments.end());
    for (CFIndex i = 0; i < CFArrayGetCount(array); ++i) {
      auto value = static_cast<CFTypeRef>(CFArrayGetValueAtIndex(array, i));
      if (value == nullptr || CFGetTypeID(value) != CFStringGetTypeID()) continue;
      const QString path = ZRQtStringUtils::createQStringFromCFStringRef(static_cast<CFStringRef>(value));
      // A path leaves the set when first reported, so it is listed once at most. If "a" and "b"
      // were sent and the reply names "a", "a" and "c", only "a" is appended.
      if (unreported.remove(path)) refused->append(path);
    }
  }
  if (content != nullptr) CFRelease(content);
  return taken;
}

CFDictionaryRef KLInstanceGuard::sendRequestCopy(uint16_t port, CFStringRef uri, CFStringRef cmd,
                                                 const QStringList& arguments, int timeoutSeconds) {
  __ZRSocket* socket = ZRSocketCreate();
  if (socket == nullptr) return nullptr;
  CFDictionaryRef result = nullptr;
  __ZRStream* stream = nullptr;
  __ZRHttpMessage* request = nullptr;
  __ZRHttpMessage* reply = nullptr;
  CFMutableArrayRef values = nullptr;
  // Runs once; break jumps to the shared clean-up below, which is why the pointers above start as
  // null.
  do {
    if (ZRSocketSetAddressLoopback(socket, port) != 0) break;
    if (ZRSocketSetTimeouts(socket, timeoutSeconds, timeoutSeconds) != 0) break;
    if (ZRSocketOpen(socket) != 0) break;
    stream = ZRStreamCreateForSocket(socket);
    request = ZRHttpMessageCreateRequest(uri, cmd);
    values = CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks);
    if (stream == nullptr || request == nullptr || values == nullptr) break;
    for (const QString& argument : arguments) {
      CFStringRef text = ZRQtStringUtils::createCFStringRefFromQString(argument);
      if (text == nullptr) continue;
      CFArrayAppendValue(values, text);
      // The array holds its own reference through kCFTypeArrayCallBacks, so the one from the
      // create call is given up here.
      CFRelease(text);
    }
    if (CFArrayGetCount(values) > 0) ZRHttpMessageAddParams(request, CFSTR("arg"), values);
    if (ZRHttpMessageWrite(request, stream) != 0) break;
    reply = ZRHttpMessageCreate();
    if (reply == nullptr || ZRHttpMessageRead(reply, stream) != 0) break;
    CFDictionaryRef content = ZRHttpMessageGetContent(reply);
    // The content belongs to the reply, which is released below; the extra reference keeps it
    // alive for the caller, who must release it.
    if (content != nullptr) result = static_cast<CFDictionaryRef>(CFRetain(content));
  } while (false);
  if (values != nullptr) CFRelease(values);
  if (reply != nullptr) ZRHttpMessageRelease(reply);
  if (request != nullptr) ZRHttpMessageRelease(request);
  if (stream != nullptr) ZRStreamRelease(stream);
  ZRSocketClose(socket);
  ZRSocketRelease(socket);
  return result;
}
