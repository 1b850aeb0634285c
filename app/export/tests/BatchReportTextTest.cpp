// The words of an export's report: counts that read right for one, the cause of failures
// that are the device's named by its folder once, a reason every failure shares, the log
// on the same device, and each photo with its reason.
#include "KLBatchReportText.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <cerrno>

namespace {

using Failure = KLBatchJob::Failure;

TEST(BatchReportText, CountsCausesAndTheLogReadAsTheySay) {
  QTemporaryDir here;
  ASSERT_TRUE(here.isValid());
  const QString out = here.path() + QStringLiteral("/out");
  const QString photo = here.path() + QStringLiteral("/IMG_1.jpg");
  const QString end = QStringLiteral(" Press the Show Log button to see the errors.");
  const QString logHere = here.path() + QStringLiteral("/Corvane.log");
  // A log on another device than the folder: the machine's memory file system.
  const QString logElsewhere = QStringLiteral("/proc/self/status");
  const QString noSpace = QStringLiteral("No space is left on the device that holds %1.").arg(out);
  struct Case {
    const char* what;
    int32_t exported;
    std::vector<Failure> failures;
    QString log;
    QString text;
  };
  const Case cases[] = {
      {"one photo out, one failed for a reason of the photo's", 1, {Failure{photo, out, 1003}}, logElsewhere,
       QStringLiteral("1 Photo Exported.\n\nThere was 1 error.") + end},
      {"thirty photos on a full disk", 0, std::vector<Failure>(30, Failure{photo, out, ENOSPC}), logElsewhere,
       QStringLiteral("0 Photos Exported.\n\nThere were 30 errors. ") + noSpace + end},
      {"a full disk that holds the log too", 2, {Failure{photo, out, ENOSPC}, Failure{photo, out, EDQUOT}}, logHere,
       QStringLiteral("2 Photos Exported.\n\nThere were 2 errors. ") + noSpace +
           QStringLiteral(" The log is on the same device and may lack these errors: Show Details lists them.") + end},
      {"files that cannot grow", 0, {Failure{photo, out, EFBIG}}, logElsewhere,
       QStringLiteral("0 Photos Exported.\n\nThere was 1 error. The file grew larger than the device that holds %1 allows.")
               .arg(out) +
           end},
      {"one reason of the platform's for all", 3, {Failure{photo, out, EACCES}, Failure{photo, out, EACCES}}, logElsewhere,
       QStringLiteral("3 Photos Exported.\n\nThere were 2 errors. Permission denied.") + end},
      {"different reasons", 3, {Failure{photo, out, EACCES}, Failure{photo, out, 1003}}, logElsewhere,
       QStringLiteral("3 Photos Exported.\n\nThere were 2 errors.") + end},
      // A decoder's own number in the platform's range is no file error of that number.
      {"a decoder's number", 1, {Failure{photo, out, 51}, Failure{photo, out, 51}}, logElsewhere,
       QStringLiteral("1 Photo Exported.\n\nThere were 2 errors.") + end},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.text, KLBatchReportText::summary(c.exported, c.failures, c.log));
  }
  EXPECT_EQ(photo + QStringLiteral(": ") + noSpace + QStringLiteral("\n") + photo + QStringLiteral(": Permission denied.\n") +
                photo + QStringLiteral(": An unexpected error occurred (51).\n") + photo +
                QStringLiteral(": The photo's image data is missing or damaged (1006)."),
            KLBatchReportText::details({Failure{photo, out, ENOSPC}, Failure{photo, out, EACCES}, Failure{photo, out, 51},
                                        Failure{photo, out, 1006}}));
}

}  // namespace
