// Shared by the kit's tests: the one application object of the test program (made on
// first use, kept to the end: the offscreen platform keeps its screen for it), and a
// guard that installs an alert answerer for one test.
#pragma once

#include <ZRAppKit/ZRAlertAnswerer.h>

#include <QApplication>

#include <vector>

namespace widgetstest {

inline QApplication* App() {
  static int argc = 1;
  static char name[] = "widgets_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* const sApp = new QApplication(argc, argv);
  return sApp;
}

// Answers every alert with the next answer of the list (the last one repeats) and records
// what was asked.
class ScopedAnswerer {
 public:
  explicit ScopedAnswerer(std::vector<int> answers) : mAnswers(std::move(answers)) {
    ZRAlertAnswerer::setAnswerer([this](const ZRAlertRequest& request) {
      requests.push_back(request);
      const size_t index = std::min(requests.size() - 1, mAnswers.size() - 1);
      return mAnswers.at(index);
    });
  }
  ~ScopedAnswerer() { ZRAlertAnswerer::setAnswerer({}); }

  std::vector<ZRAlertRequest> requests;

 private:
  std::vector<int> mAnswers;
};

}  // namespace widgetstest
