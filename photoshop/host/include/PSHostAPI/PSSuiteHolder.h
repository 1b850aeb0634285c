// Suite holders of the plug-in kit: each holder acquires its suite from the installed basic
// suite the first time it is asked and keeps it until PIUSuitesRelease. The holders and the
// installed basic suite belong to the plug-in (this kit is linked into it statically) and
// are touched only on the thread the host calls the plug-in on, so nothing here is locked.
#pragma once

#include "SPBasic.h"

// The basic suite the holders acquire from: the plug-in's entry points install the one
// their message or record carries. Borrowed from the host.
extern SPBasicSuite* sSPBasic;

class PSSuiteHolderBase {
 public:
  PSSuiteHolderBase(const char* name, int32_t version);
  virtual ~PSSuiteHolderBase();
  PSSuiteHolderBase(const PSSuiteHolderBase&) = delete;
  PSSuiteHolderBase& operator=(const PSSuiteHolderBase&) = delete;

  // Releases the suite when it was acquired (to the basic suite it came from).
  void Release();

 protected:
  // The suite (acquired now when not yet held): 0, or the acquisition's error
  // (kSPSuiteNotFoundError without an installed basic suite).
  SPErr AcquireRaw(const void** suite);

 private:
  const char* mName;        // a literal, lives for the process
  int32_t mVersion;
  const void* mSuite;       // null until acquired
  SPBasicSuite* mFrom;      // the basic suite it was acquired from
  PSSuiteHolderBase* mNext;  // the chain of every holder, for PIUSuitesRelease
  friend void PIUSuitesRelease();
};

template <class Suite>
class PSSuiteHolder : public PSSuiteHolderBase {
 public:
  PSSuiteHolder(const char* name, int32_t version) : PSSuiteHolderBase(name, version) {}
  SPErr Get(const Suite** suite) {
    const void* raw = nullptr;
    const SPErr error = AcquireRaw(&raw);
    *suite = static_cast<const Suite*>(raw);
    return error;
  }
  // The suite or null when it cannot be acquired.
  const Suite* get() {
    const Suite* suite = nullptr;
    return Get(&suite) == 0 ? suite : nullptr;
  }
};

// Releases every suite any holder acquired.
void PIUSuitesRelease();

// Installs another basic suite for a scope: the suites the holders acquired are released
// first, and again when the scope ends, when the basic suite installed before comes back.
// Suites acquired inside the scope therefore belong to `basic` and do not outlive it.
class StSuites {
 public:
  explicit StSuites(SPBasicSuite* basic);  // borrowed for the scope
  ~StSuites();
  StSuites(const StSuites&) = delete;
  StSuites& operator=(const StSuites&) = delete;

 private:
  SPBasicSuite* mPrevious;
};
