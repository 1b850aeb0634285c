// The log manager's bound on repeated lines. A flood of one kind of line (a client that
// sends the same bad request a thousand times a second, a failing check in a loop) must
// not fill the disk nor push everything else out of the log: past a burst within a window,
// lines of that kind are left out and counted, and once the window is over one line says
// how many were.
//
// Two kinds hold a line. Its text: the same text again (the time stamp aside). Its call
// site: the format it was made from, when the format holds enough words of its own to
// name one place in the code ("KLConduitMgr: unknown command %s"); such lines differ
// only in their values, which an outside client chooses. A format of little text of its
// own ("%s\n", "%@") passes lines of many places, so only their texts count.
//
// Not thread-safe: the log manager calls it under its mutex.
#pragma once

#include <CoreFoundation/CFString.h>

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class CBaseLogRepeatLimit {
 public:
  struct Limits {
    int32_t textBurst;     // lines of one text in a window
    int32_t siteBurst;     // lines of one call site in a window
    double windowSeconds;  // the window, from the first line of the kind
    size_t maxKinds;       // texts followed at once, and call sites: each table apart, so
                           // that a flood of different texts leaves room for the sites
  };
  static constexpr Limits kDefaultLimits{20, 200, 10.0, 1024};

  CBaseLogRepeatLimit() = default;
  explicit CBaseLogRepeatLimit(const Limits& limits) : mLimits(limits) {}
  ~CBaseLogRepeatLimit();
  CBaseLogRepeatLimit(const CBaseLogRepeatLimit&) = delete;
  CBaseLogRepeatLimit& operator=(const CBaseLogRepeatLimit&) = delete;

  // The call-site kind of a format: non-zero when the format holds at least
  // kSiteLetters letters outside its conversions, else 0.
  static constexpr int kSiteLetters = 8;
  static uint64_t SiteKind(CFStringRef format);
  static uint64_t SiteKind(const char* format);

  // Whether the line of `text` (borrowed) from `site` (0: none) goes out at `now`
  // (seconds on any steady clock). A line left out is counted against the kind that held
  // it.
  bool Admit(CFStringRef text, uint64_t site, double now);

  // The texts (+1 each, appended to `out`) that report the lines left out in windows
  // that ended by `now`: "(left out N more lines like this one: <text>)". Looks at most
  // once a second.
  void TakeEndedReports(double now, std::vector<CFStringRef>& out);

  // Forgets every kind (the counts of lines left out too).
  void Clear();

 private:
  struct Kind {
    double start = 0;
    int32_t count = 0;
    int32_t left = 0;
    CFStringRef sample = nullptr;  // the first line left out, cut short (+1)
    bool cut = false;              // the sample is shorter than the line
  };

  typedef std::unordered_map<uint64_t, Kind> Table;

  static uint64_t TextKind(CFStringRef text);
  // Counts the line against the kind of the table; false when it is past the burst.
  bool Count(Table& table, uint64_t key, int32_t burst, CFStringRef text, double now);
  bool Ended(const Kind& kind, double now) const;
  void TakeEndedReports(Table& table, double now, std::vector<CFStringRef>& out);
  static void Clear(Table& table);

  Limits mLimits = kDefaultLimits;
  Table mTexts;
  Table mSites;
  double mNextLook = 0;
};
