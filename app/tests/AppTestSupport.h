// Shared by the application's tests: the one application object of the test program, an
// answerer guard for message boxes, and a clean settings store per test.
#pragma once

#include <HBX/HBXSettings.h>
#include <ZRAppKit/ZRAlertAnswerer.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QString>

#include <algorithm>
#include <functional>
#include <cstdlib>
#include <vector>

#include <ostream>

// Test failures show texts as text.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& list, std::ostream* out) {
  *out << '{' << list.join(QStringLiteral("|")).toStdString() << '}';
}

namespace apptest {

inline QApplication* App() {
  static int argc = 1;
  static char name[] = "app_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* const sApp = new QApplication(argc, argv);
  return sApp;
}

// Answers every alert with the next answer (the last repeats) and records what was asked.
class ScopedAnswerer {
 public:
  explicit ScopedAnswerer(std::vector<int> answers) : mAnswers(std::move(answers)) {
    ZRAlertAnswerer::setAnswerer([this](const ZRAlertRequest& request) {
      requests.push_back(request);
      return mAnswers.at(std::min(requests.size() - 1, mAnswers.size() - 1));
    });
  }
  ~ScopedAnswerer() { ZRAlertAnswerer::setAnswerer({}); }
  std::vector<ZRAlertRequest> requests;

 private:
  std::vector<int> mAnswers;
};

// Empties the settings store of the preference name and the product data folders.
inline void clearProductFiles() {
  const QString data = qEnvironmentVariable("XDG_DATA_HOME");
  if (!data.isEmpty()) QDir(data + QStringLiteral("/Mavrel")).removeRecursively();
  for (const char* name : {"CorvaneLumex2017", "CorvaneBrowse2017", "CorvaneLayers2017", "CorvaneResize2017"}) {
    HBXSettings* store = nullptr;
    if (HBXSettings::create(QString::fromLatin1(name), store) != 0) continue;
    for (const QString& key : store->allKeys()) store->remove(key);
    store->sync();
    const QString file = store->fileName();
    delete store;
    QFile::remove(file);
  }
}

inline QByteArray readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Turns the event loop until the condition holds or the time is up; whether it holds. The
// time is multiplied by ZR_TEST_WAIT_SCALE when set (the sanitizer trees run several times
// slower), so a slow machine does not fail a test that would pass given the time.
inline bool waitUntil(const std::function<bool()>& condition, int milliseconds = 30000) {
  static const double scale = [] {
    const char* text = std::getenv("ZR_TEST_WAIT_SCALE");
    const double value = text ? std::atof(text) : 1.0;
    return value >= 1.0 ? value : 1.0;
  }();
  QDeadlineTimer deadline(static_cast<qint64>(milliseconds * scale));
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

}  // namespace apptest
