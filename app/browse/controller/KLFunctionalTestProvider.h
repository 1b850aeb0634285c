// KLFunctionalTestProvider: runs functional-test scripts that a test harness names through
// the local command server (URI "test"), on the main thread, and answers with the run's
// outcome. Each run gets its own script engine with the logging, utility and browse
// globals; the engine and everything made for it die when the run ends.
//
// Access: a request runs only with the access token of the settings ("auth"), compared in
// constant time. The token is the setting FunctionalTestToken; anything but 32 lower-case
// hexadecimal digits counts as none, and with none every request is refused. Requests
// naming a foreign host are refused too (a web page can reach the loopback port, but its
// requests carry the page's host). The token is never logged.
//
// One run at a time: "sleep" and "alert" keep the main event loop running, so further
// requests can arrive while a script waits; they are answered busy and run nothing.
//
// Main thread only.
#pragma once

class BRPlugin;

#include "BRServices.h"

#include <ZRCore/ZRHttpMessage.h>

#include <QObject>
#include <QString>

#include <functional>
#include <stdint.h>

class QScriptEngine;

class KLFunctionalTestProvider : public QObject {
  Q_OBJECT

 public:
  // The configured access token, as stored (checked by isAuthorized).
  typedef std::function<QString()> TokenSource;
  // The browse module while it runs, else null: asked at each run, so that a module started
  // after the provider is published and none is ever started for a run.
  typedef std::function<BRPlugin*()> ModuleSource;

  // The handler's result while another run waits in "sleep" or "alert": the run slot was
  // not obtained.
  static constexpr int32_t kBusyResult = 1026;
  // Scripts are small programs; a larger file is refused unread.
  static constexpr qint64 kMaxScriptBytes = 1024 * 1024;
  // The longest wait "sleep" grants, in milliseconds.
  static constexpr int kMaxSleepMs = 600000;


  // A provider with its own token source (tests; the shared one reads the settings); runs
  // ask the browse module's `services` (copied).
  KLFunctionalTestProvider(const BRServices& services, TokenSource tokenSource, ModuleSource runningModule,
                           QObject* parent = nullptr);
  ~KLFunctionalTestProvider() override;

  const BRServices& services() const { return mServices; }

  // Answers one "test" request: 0, or 1029 when the request or the reply is missing
  // (nothing runs); kBusyResult while another run waits. Reply entries: "Time",
  // "Authorized", "Success", "Test Message", "Memory Delta", "Message", "Test Case", "Error".
  int32_t handleRequest(__ZRHttpMessage* request, __ZRHttpMessage* reply);

  // True exactly when a well-formed token is configured and `token` equals it.
  bool isAuthorized(const QString& token) const;
  // 32 lower-case hexadecimal digits.
  static bool isWellFormedToken(const QString& token);
  // The wait of "sleep": the whole milliseconds of the request, 0 to kMaxSleepMs; 0 for
  // what is no number.
  static int sleepInterval(double requested);

  // Runs the script file: 0. `success` 0 nothing reported, 1 failure, 2 success;
  // `memoryDelta` the free physical memory consumed by the evaluation, in bytes; `message`
  // and `testCase` null unless set.
  int32_t runTest(const QString& path, int& success, int64_t& memoryDelta, QString& message, QString& testCase);

  QScriptEngine* createEngine();
  void setupLoggingFunctions(QScriptEngine* engine);
  void setupUtilFunctions(QScriptEngine* engine);
  void setupBrowseIntegration(QScriptEngine* engine);

  void setTestMessage(const QString& text) { mTestMessage = text; }
  const QString& testMessage() const { return mTestMessage; }
  bool isRunning() const { return mRunning; }

 private:
  const BRServices mServices;
  TokenSource mTokenSource;
  ModuleSource mRunningModule;
  QString mTestMessage;
  bool mRunning = false;
};
