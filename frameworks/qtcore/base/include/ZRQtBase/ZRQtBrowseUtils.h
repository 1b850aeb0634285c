// ZRQtBrowseUtils: small rules the browser and the catalogue share: raw files, colour
// label matching and the preset date ranges of searches. Stateless; any thread.
#pragma once

#include <ZRQtBase/ZRQtBaseExport.h>
#include <ZRQtBase/ZRQtPath.h>

#include <QDateTime>
#include <QString>

#include <stdint.h>

class ZRQTBASE_EXPORT ZRQtBrowseUtils {
 public:
  ZRQtBrowseUtils() = delete;

  // Preset date ranges of searches (the values of ZRMetaDataDateRangeType).
  enum : int32_t {
    kDateRangeToday = 0,
    kDateRangeLast7Days = 1,
    kDateRangeLast30Days = 2,
    kDateRangeThisYear = 3,
    kDateRangeAllTime = 4,
    kDateRangeCustom = 5,
  };

  // A camera raw file, by its suffix (ZRQtPath::isRawPhoto); folders never are.
  static bool fileIsRaw(const ZRQtPath& path);
  // Whether a colour label name and a stored label name the same label: equal ignoring
  // case and surrounding blanks; two empty names do not match.
  static bool colorsMatch(const QString& name, const QString& label);
  // The range of a preset in local time, whole days: today; the last 7 or 30 days with
  // today; this year; all time (from 0001-01-01 to 9999-12-31). Each ends at the last
  // millisecond of today (all time: of 9999-12-31). For the custom type and unknown values
  // `start` and `end` stay as they are and the answer is false. `now` is the current time
  // unless given.
  static bool dateEnumToDateRange(int32_t type, QDateTime& start, QDateTime& end);
  static bool dateEnumToDateRange(int32_t type, QDateTime& start, QDateTime& end, const QDateTime& now);
};
