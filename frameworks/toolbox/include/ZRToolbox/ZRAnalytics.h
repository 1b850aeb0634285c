// ZRAnalytics: the usage-feature tracking of the application and its modules. Nothing
// leaves the machine: while tracking is enabled, each report is one line in the process
// log (level 4, source "Analytics"); while it is disabled, reports are dropped.
//
//  - trackFeature: "Feature <name>".
//  - trackFeatureOncePerRun: the same, only the first time a name is reported in this run
//    of the process (names compare by text).
//  - trackFeatureStart / trackFeatureStop: "Feature <name> took <n> ms" at the stop, timed
//    from the latest start of that name; a stop without a start reports nothing.
//  - trackFeatureValue: "Feature <name> = <value>".
// A null name is ignored.
//
// Every function may be called from any thread; sMutex (in the implementation) guards the
// enabled flag, the names reported once, the running timings and the clock.
#pragma once

#include <ZRToolbox/ZRToolboxExport.h>

#include <CoreFoundation/CFString.h>

#include <QString>

#include <functional>
#include <stdint.h>

class ZRTOOLBOX_EXPORT ZRAnalytics {
 public:
  ZRAnalytics() = delete;

  // Off until the application enables it from its settings.
  static void setEnabled(bool enabled);
  static bool isEnabled();

  static void trackFeature(CFStringRef name);
  static void trackFeature(const QString& name);
  static void trackFeatureOncePerRun(CFStringRef name);
  static void trackFeatureStart(CFStringRef name);
  static void trackFeatureStop(CFStringRef name);
  static void trackFeatureValue(CFStringRef name, long value);

  // The clock of the timings, in milliseconds of a monotonic time line; null restores the
  // steady clock. For tests.
  static void setClock(const std::function<int64_t()>& clock);
};
