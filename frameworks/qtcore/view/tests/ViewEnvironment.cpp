// The application object of the view tests (widgets need one), made once.
#include <gtest/gtest.h>

#include <QApplication>

namespace {

class ViewEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "view_tests";
    static char* argv[] = {name, nullptr};
    // Stays until the process ends: the offscreen platform does not free its screen when
    // the application is deleted.
    new QApplication(argc, argv);
  }
};

const auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new ViewEnvironment());

}  // namespace
