/*
 * Acquires suites on first use and keeps them until they are released or sSPBasic points to
 * another basic suite. The holders form a linked list, through which PIUSuitesRelease reaches each
 * of them.
 */
#include <PSHostAPI/PSSuiteHolder.h>

#include <PSHostAPI/PIErrors.h>

SPBasicSuite* sSPBasic = nullptr;

namespace {
PSSuiteHolderBase* gHolders = nullptr;  // every holder, newest first
}

PSSuiteHolderBase::PSSuiteHolderBase(const char* name, int32_t version)
    : mName(name), mVersion(version), mSuite(nullptr), mFrom(nullptr), mNext(gHolders) {
  gHolders = this;
}

PSSuiteHolderBase::~PSSuiteHolderBase() {
  Release();
  // Walks the links rather than the holders, so removing the newest one needs no special case.
  for (PSSuiteHolderBase** link = &gHolders; *link; link = &(*link)->mNext) {
    if (*link == this) {
      *link = mNext;
      break;
    }
  }
}

void PSSuiteHolderBase::Release() {
  // Goes back to the basic suite it came from, which may no longer be sSPBasic.
  if (mSuite && mFrom && mFrom->ReleaseSuite) mFrom->ReleaseSuite(mName, mVersion);
  mSuite = nullptr;
  mFrom = nullptr;
}

SPErr PSSuiteHolderBase::AcquireRaw(const void** suite) {
  *suite = nullptr;
  if (mSuite && mFrom == sSPBasic) {
    *suite = mSuite;
    return kSPNoError;
  }
  // A suite acquired from another basic suite is not handed out under this one.
  Release();
  if (!sSPBasic || !sSPBasic->AcquireSuite) return kSPSuiteNotFoundError;
  const void* acquired = nullptr;
  const SPErr error = sSPBasic->AcquireSuite(mName, mVersion, &acquired);
  if (error != kSPNoError) return error;
  if (!acquired) return kSPSuiteNotFoundError;
  mSuite = acquired;
  mFrom = sSPBasic;
  *suite = acquired;
  return kSPNoError;
}

void PIUSuitesRelease() {
  for (PSSuiteHolderBase* holder = gHolders; holder; holder = holder->mNext) holder->Release();
}

// Suites are released before the switch, here and in the destructor, and the previous pointer is
// restored when the scope ends.
StSuites::StSuites(SPBasicSuite* basic) : mPrevious(sSPBasic) {
  PIUSuitesRelease();
  sSPBasic = basic;
}

StSuites::~StSuites() {
  PIUSuitesRelease();
  sSPBasic = mPrevious;
}
