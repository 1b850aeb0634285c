// KLBatchReportText: the words of an export's report: how many photos went out, how many
// did not and why, and photo by photo what went wrong. A full device is named by the folder
// it holds, and when the log sits on that same device the report says the log may lack
// the lines, which its details list anyway. Any thread.
#pragma once

#include "KLBatchJob.h"

#include <QCoreApplication>
#include <QString>

#include <stdint.h>
#include <vector>

class KLBatchReportText {
  Q_DECLARE_TR_FUNCTIONS(KLBatchReportText)

 public:
  // Why a photo was not exported, one sentence: a device without space (or one whose files
  // cannot grow further) named by `folder`, as shown; else the code's words.
  static QString reason(int32_t code, const QString& folder);
  // The report's text for `exported` photos written and the failures; `logPath` is the log
  // Show Log opens.
  static QString summary(int32_t exported, const std::vector<KLBatchJob::Failure>& failures, const QString& logPath);
  // A line for each failure: the photo's name and the reason.
  static QString details(const std::vector<KLBatchJob::Failure>& failures);
};
