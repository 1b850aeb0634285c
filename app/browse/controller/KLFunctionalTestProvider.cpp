/*
 * Takes a test request, checks its host and token, evaluates the named script file in a fresh
 * engine and writes the outcome into the reply. `handleRequest` is the entry point; it calls
 * `runTest`, which builds the engine, installs the globals and reads the script's result back from
 * global variables. The native functions behind those globals reach the provider through the data
 * pointer given at registration. `mRunning` and `mTestMessage` are shared between a run and
 * requests that arrive while it waits, so the flag is tested before the message is touched.
 */
#include "KLFunctionalTestProvider.h"

#include "BRAlbumsPane.h"
#include "BRController.h"
#include "BRFoldersPane.h"
#include "BRGridController.h"
#include "BRModelAdaptor.h"
#include "BRPlugin.h"
#include "BRPreview.h"
#include "BRTestingUtils.h"
#include "KLSettings.h"
#include "KLUtils.h"
#include "ZRQtPathQObjectSubclass.h"

#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProcess.h>
#include <ZRQtBase/ZRQtPath.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRQtBase/ZRQtSysInfo.h>
#include <ZRWidgets/MavrelMessageBox.h>

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QScriptContext>
#include <QScriptEngine>
#include <QScriptValue>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kMissingMessageResult = 1029;

// A null reference becomes a null string, which `handleRequest` relies on to tell a missing
// parameter from an empty one.
QString q(CFStringRef s) { return s != nullptr ? ZRQtStringUtils::createQStringFromCFStringRef(s) : QString(); }

// Both strings are created here and must be released here. The null tests matter because
// `CFRelease` crashes on null; if either creation fails, the entry is left out of the reply.
void setEntry(__ZRHttpMessage* reply, const char* key, const QString& value) {
  CFStringRef cfKey = CFStringCreateWithCString(kCFAllocatorDefault, key, kCFStringEncodingUTF8);
  CFStringRef cfValue = ZRQtStringUtils::createCFStringRefFromQString(value);
  if (cfKey != nullptr && cfValue != nullptr) ZRHttpMessageSetContentString(reply, cfKey, cfValue);
  if (cfValue != nullptr) CFRelease(cfValue);
  if (cfKey != nullptr) CFRelease(cfKey);
}

// A request from a web page names the page's host; the harness and the product's own
// clients name the loopback address or none.
bool isLoopbackHost(CFStringRef hostValue) {
  if (hostValue == nullptr) return true;
  QString host = q(hostValue).toLower();
  // An IPv6 host comes in brackets, perhaps with a port: for "[::1]:8080" `end` is 4, `rest` is
  // ":8080" and the host becomes "::1". Other text after the bracket is refused, so "[::1]x" does
  // not pass.
  if (host.startsWith(QLatin1Char('['))) {
    const int end = host.indexOf(QLatin1Char(']'));
    if (end < 0) return false;
    const QString rest = host.mid(end + 1);
    if (!rest.isEmpty() && !rest.startsWith(QLatin1Char(':'))) return false;
    host = host.mid(1, end - 1);
  } else {
    // Cuts the port, so "localhost:8080" becomes "localhost". An IPv6 address without brackets is
    // cut at its first colon as well: "::1" becomes empty and is refused.
    const int colon = host.indexOf(QLatin1Char(':'));
    if (colon >= 0) host.truncate(colon);
  }
  return host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost") || host == QLatin1String("::1");
}

// Compares without an early exit, so the time taken says nothing about how much of a
// guess was right.
bool constantTimeEquals(const QByteArray& a, const QByteArray& b) {
  // This early return reveals only a length, which is no secret: `isAuthorized` gets here only
  // with a configured token of exactly 32 characters.
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  // Differing bits pile up in `diff` and are never cleared: 'a' against 'b' leaves 3, and later
  // equal bytes keep it non-zero.
  for (int i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

QString argumentText(QScriptContext* context) {
  // A missing argument is undefined, as the language has it.
  return context->argumentCount() > 0 ? context->argument(0).toString() : QStringLiteral("undefined");
}

QScriptValue scriptZRLog(QScriptContext* context, QScriptEngine* engine, void*) {
  // Logged as written: never read as a format, escaped so one call is one line.
  ZRLogUTF8("%s\n", KLUtils::logText(argumentText(context)).constData());
  return engine->undefinedValue();
}

QScriptValue scriptPrint(QScriptContext* context, QScriptEngine* engine, void*) {
  qDebug().noquote() << argumentText(context);
  return engine->undefinedValue();
}

QScriptValue scriptQuit(QScriptContext*, QScriptEngine* engine, void* provider) {
  // Through the window's close path, so a refused close and the settings write still
  // apply; queued, so the reply leaves first.
  if (QWidget* window = static_cast<KLFunctionalTestProvider*>(provider)->services().dialogParent())
    QMetaObject::invokeMethod(window, "close", Qt::QueuedConnection);
  else
    QMetaObject::invokeMethod(QCoreApplication::instance(), "quit", Qt::QueuedConnection);
  return engine->undefinedValue();
}

QScriptValue scriptTestLog(QScriptContext* context, QScriptEngine* engine, void* provider) {
  static_cast<KLFunctionalTestProvider*>(provider)->setTestMessage(argumentText(context));
  return engine->undefinedValue();
}

QScriptValue scriptPlatform(QScriptContext*, QScriptEngine*, void*) {
  return QScriptValue(ZRQtSysInfo::isMacPlatform() ? QStringLiteral("Mac") : QStringLiteral("Windows"));
}

QScriptValue scriptSleep(QScriptContext* context, QScriptEngine* engine, void*) {
  // The nested loop below keeps events flowing while the script waits, which is how another
  // request can reach `handleRequest` during a run. A missing argument counts as 0; the timer
  // still fires inside the loop, so the wait ends.
  const int ms = KLFunctionalTestProvider::sleepInterval(context->argumentCount() > 0 ? context->argument(0).toNumber() : 0.0);
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
  return engine->undefinedValue();
}

QScriptValue scriptAlert(QScriptContext* context, QScriptEngine* engine, void* provider) {
  QWidget* parent = static_cast<KLFunctionalTestProvider*>(provider)->services().dialogParent();
  MavrelMessageBox::warning(parent, QStringLiteral("Functional Test Alert"), argumentText(context),
                            MavrelMessageBox::Ok, MavrelMessageBox::NoButton);
  return engine->undefinedValue();
}

// `qFatal` does not return, so there is no script value to hand back.
QScriptValue scriptCrash(QScriptContext*, QScriptEngine*, void*) {
  // Tests of the crash handling need a real native failure.
  qFatal("test");
}

// Both arguments are optional: without them the path is built from an empty string and is not a
// folder. The result is a plain value that gets its methods from the default prototype set in
// `setupUtilFunctions`.
QScriptValue scriptMakePath(QScriptContext* context, QScriptEngine* engine) {
  const QString text = context->argumentCount() > 0 ? context->argument(0).toString() : QString();
  const bool isFolder = context->argumentCount() > 1 && context->argument(1).toBool();
  return engine->toScriptValue(ZRQtPath(text, isFolder));
}

}  // namespace

KLFunctionalTestProvider::KLFunctionalTestProvider(const BRServices& services, TokenSource tokenSource,
                                                   ModuleSource runningModule, QObject* parent)
    : QObject(parent), mServices(services), mTokenSource(std::move(tokenSource)), mRunningModule(std::move(runningModule)) {}

KLFunctionalTestProvider::~KLFunctionalTestProvider() = default;

bool KLFunctionalTestProvider::isWellFormedToken(const QString& token) {
  if (token.size() != 32) return false;
  for (const QChar c : token) {
    // Compared by code range because `QChar::isDigit` would also accept digits of other scripts.
    // Upper-case letters fail too.
    const ushort u = c.unicode();
    if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f'))) return false;
  }
  return true;
}

int KLFunctionalTestProvider::sleepInterval(double requested) {
  // Within what a test may sensibly wait; a converted huge value would overflow the
  // timer's interval.
  if (std::isnan(requested) || requested <= 0.0) return 0;
  // Tested before the cast, so infinity gives 600000. Below the limit the fraction is dropped:
  // 1500.9 gives 1500 and 0.5 gives 0.
  if (requested >= kMaxSleepMs) return kMaxSleepMs;
  return static_cast<int>(std::trunc(requested));
}

bool KLFunctionalTestProvider::isAuthorized(const QString& token) const {
  const QString configured = mTokenSource ? mTokenSource() : QString();
  // Must come before the comparison: with no token configured, an empty `auth` value would
  // otherwise compare equal.
  if (!isWellFormedToken(configured)) return false;
  return constantTimeEquals(configured.toUtf8(), token.toUtf8());
}

int32_t KLFunctionalTestProvider::handleRequest(__ZRHttpMessage* request, __ZRHttpMessage* reply) {
  if (request == nullptr || reply == nullptr) return kMissingMessageResult;
  const QString file = q(ZRHttpMessageGetParamString(request, CFSTR("file")));
  const CFStringRef authValue = ZRHttpMessageGetParamString(request, CFSTR("auth"));
  // Evaluated left to right, so the token source is asked only when an `auth` value is present and
  // the host is accepted.
  const bool authorized = authValue != nullptr && isLoopbackHost(request->GetHost()) && isAuthorized(q(authValue));

  QElapsedTimer timer;
  timer.start();
  int32_t result = 0;
  int success = 0;
  int64_t memoryDelta = 0;
  QString message;
  QString testCase;
  if (mRunning) {
    // The waiting run keeps its test message; this request changes nothing.
    result = kBusyResult;
  } else {
    // Drops the message of the previous run, so a request that runs nothing cannot report it.
    mTestMessage.clear();
    // A refused request still returns 0; the caller learns of the refusal from "Authorized" being
    // 0, with "Success" also 0.
    if (authorized) {
      if (!file.isNull())
        runTest(file, success, memoryDelta, message, testCase);
      else
        message = QStringLiteral("No test was specified.");
    }
  }

  setEntry(reply, "Time", QString::number(timer.elapsed()));
  setEntry(reply, "Authorized", authorized ? QStringLiteral("1") : QStringLiteral("0"));
  setEntry(reply, "Success", QString::number(success));
  // Left out of a busy reply, since the text then belongs to the run that is still waiting.
  if (result == 0 && !mTestMessage.isEmpty()) setEntry(reply, "Test Message", mTestMessage);
  // Whole kilobytes, rounded toward zero: 1536 bytes gives 1. The value is negative when more
  // memory was free after the run than before.
  setEntry(reply, "Memory Delta", QString::number(memoryDelta / 1024));
  if (!message.isNull()) setEntry(reply, "Message", message);
  if (!testCase.isEmpty()) setEntry(reply, "Test Case", testCase);
  if (result != 0) setEntry(reply, "Error", QString::number(result));
  return result;
}

int32_t KLFunctionalTestProvider::runTest(const QString& path, int& success, int64_t& memoryDelta, QString& message,
                                          QString& testCase) {
  success = 0;
  memoryDelta = 0;
  message = QString();
  testCase = QString();
  ZRLogUTF8("Running ECMA Script %s\n", KLUtils::logText(path).constData());

  // Only a regular file of bounded size; read one byte past the bound so a file that grows
  // after the check is still refused.
  QByteArray bytes;
  const QFileInfo info(path);
  QFile file(path);
  bool readable = info.isFile() && info.size() <= kMaxScriptBytes && file.open(QIODevice::ReadOnly);
  if (readable) {
    // At the limit of 1048576 bytes this asks for 1048577, so one byte too many is enough to show
    // that the file is too large.
    bytes = file.read(kMaxScriptBytes + 1);
    readable = bytes.size() <= kMaxScriptBytes && file.error() == QFileDevice::NoError;
    file.close();
  }
  if (!readable) {
    message = QStringLiteral("Could not open test script %1").arg(path);
    return 0;
  }
  // The script ends at the first NUL byte. If nothing is left, the run ends below without an
  // engine, a message or a reported result.
  const int nul = bytes.indexOf('\0');
  if (nul >= 0) bytes.truncate(nul);
  const QString script = QString::fromUtf8(bytes);
  if (script.isEmpty()) return 0;

  // Set before evaluation because the script may spin the event loop. `runTest` does not test the
  // flag itself, so callers must do so, and a new return added before the flag is cleared would
  // leave later requests answered as busy.
  mRunning = true;
  QScriptEngine* engine = createEngine();
  const int64_t before = ZRProcessGetAvailableMem();
  engine->evaluate(script, path, 1);
  const int64_t after = ZRProcessGetAvailableMem();
  memoryDelta = before - after;
  // After an uncaught exception the script's globals are not read, so `success` stays 0 even if
  // the script had already set its own to true.
  if (engine->hasUncaughtException()) {
    message = QStringLiteral("Uncaught exception at line: %1").arg(engine->uncaughtExceptionLineNumber());
    ZRLogUTF8("%s\n", message.toUtf8().constData());
  } else {
    const QScriptValue global = engine->globalObject();
    const QScriptValue reported = global.property(QStringLiteral("success"));
    // Only a real boolean counts: true gives 2 and false gives 1, while a number or a string such
    // as "true" leaves 0, nothing reported.
    if (reported.isBool()) success = reported.toBool() ? 2 : 1;
    // If the script never defined the name, the value is invalid rather than null; its text is
    // then empty, and `handleRequest` omits the entry.
    const QScriptValue named = global.property(QStringLiteral("kTestCase"));
    if (!named.isNull()) testCase = named.toString();
  }
  // Everything made for the run (browse helpers included) is the engine's child.
  engine->deleteLater();
  mRunning = false;
  return 0;
}

QScriptEngine* KLFunctionalTestProvider::createEngine() {
  // As a child of the provider, the engine is also destroyed if the provider goes before the
  // deferred deletion runs.
  auto* engine = new QScriptEngine(this);
  setupLoggingFunctions(engine);
  setupUtilFunctions(engine);
  setupBrowseIntegration(engine);
  return engine;
}

void KLFunctionalTestProvider::setupLoggingFunctions(QScriptEngine* engine) {
  QScriptValue global = engine->globalObject();
  global.setProperty(QStringLiteral("ZRLog"), engine->newFunction(scriptZRLog, nullptr));
  global.setProperty(QStringLiteral("print"), engine->newFunction(scriptPrint, nullptr));
}

void KLFunctionalTestProvider::setupUtilFunctions(QScriptEngine* engine) {
  QScriptValue global = engine->globalObject();
  // The data pointer comes back to the callback as `void*` and is cast straight to this class, so
  // a function that uses its provider argument must be registered with `this`.
  global.setProperty(QStringLiteral("quit"), engine->newFunction(scriptQuit, this));
  global.setProperty(QStringLiteral("testlog"), engine->newFunction(scriptTestLog, this));
  global.setProperty(QStringLiteral("platform"), engine->newFunction(scriptPlatform, nullptr));
  global.setProperty(QStringLiteral("sleep"), engine->newFunction(scriptSleep, nullptr));
  global.setProperty(QStringLiteral("alert"), engine->newFunction(scriptAlert, this));
  global.setProperty(QStringLiteral("crash"), engine->newFunction(scriptCrash, nullptr));
  ZRQtPath::registerMetaType();
  // Path values carry the path's operations through a prototype made for this engine.
  auto* prototype = new ZRQtPathQObjectSubclass(engine);
  // Applies to every ZRQtPath value this engine wraps, so paths made by the script and paths
  // returned from native calls share the same methods.
  engine->setDefaultPrototype(qMetaTypeId<ZRQtPath>(), engine->newQObject(prototype));
  global.setProperty(QStringLiteral("ZRQtPath"), engine->newFunction(scriptMakePath));
}

void KLFunctionalTestProvider::setupBrowseIntegration(QScriptEngine* engine) {
  // Only a browse module that already runs is published; a run never starts one.
  BRPlugin* plugin = mRunningModule ? mRunningModule() : nullptr;
  // The script still runs without the module, with the logging and utility globals alone.
  if (plugin == nullptr) return;
  QScriptValue global = engine->globalObject();
  auto publish = [&](const char* name, QObject* object) {
    // A null object leaves its name undefined in the script. Qt ownership keeps the script's
    // garbage collector from deleting objects that belong to the application.
    if (object != nullptr)
      global.setProperty(QString::fromLatin1(name), engine->newQObject(object, QScriptEngine::QtOwnership));
  };
  publish("BRPlugin", plugin);
  BRController* controller = plugin->controller();
  // Without a controller only the plugin is published; the panes, the model and the testing helper
  // stay undefined.
  if (controller == nullptr) return;
  publish("BRController", controller);
  publish("BRFoldersPane", controller->foldersPane());
  publish("BRAlbumsPane", controller->albumsPane());
  publish("BRPreview", controller->browsePreview());
  publish("BRGridController", controller->gridController());
  publish("Model", controller->modelAdaptor());
  // One per engine and owned by it, so it ends with the run.
  publish("BRTestingUtils", new BRTestingUtils(mServices, plugin, engine));
}
