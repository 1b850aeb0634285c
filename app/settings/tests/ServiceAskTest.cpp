#include "FakeAppServices.h"
#include "KLServiceAsk.h"
#include "KLSettings.h"

#include <gtest/gtest.h>

// An ask answers the service as it is at each use, not as it was when the ask was made: a
// class that keeps one follows the settings read again after a discard, and sees the
// catalogue the owner holds.
TEST(ServiceAsk, AnswersTheOwnersServiceAtEachUse) {
  apptest::FakeAppServices services;
  const KLServiceAsk settings{services.context(), &KLAppContext::settings};
  const KLServiceAsk catalogue{services.context(), &KLAppContext::explore};

  KLSettings* first = &settings();
  EXPECT_EQ(first, &services.settings());
  services.discardSettings();
  KLSettings* second = &settings();
  EXPECT_EQ(second, &services.settings());
  EXPECT_EQ(catalogue(), services.explore());
  EXPECT_NE(catalogue(), nullptr);

  // A copy asks the same owner.
  const auto copy = settings;
  EXPECT_EQ(&copy(), &services.settings());
}

TEST(ServiceAsk, OfAnswersTheHandedServiceItself) {
  apptest::FakeAppServices services;
  KLSettings& handed = services.settings();
  const auto ask = KLServiceAsk<KLSettings&>::of(handed);
  EXPECT_EQ(&ask(), &handed);
}
