// The plug-in kit: suite holders, the suite-error table, the live-object registry, and the
// host's handles and strings as plug-ins use them.
#include "PSHostTestSupport.h"

#include "CPSSuites.h"

#include <PSHostAPI/PSLiveObjects.h>
#include <PSHostAPI/PSSuiteHolder.h>

using namespace pshosttest;

namespace {

// A basic suite that counts acquisitions and releases of one suite.
int gAcquired = 0;
int gReleased = 0;
const int kFakeSuite = 42;
SPErr CountingAcquire(const char* name, int32_t version, const void** suite) {
  if (std::strcmp(name, "Fake Suite") != 0 || version != 1) return kSPSuiteNotFoundError;
  ++gAcquired;
  *suite = &kFakeSuite;
  return kSPNoError;
}
SPErr CountingRelease(const char*, int32_t) {
  ++gReleased;
  return kSPNoError;
}
SPBasicSuite gCounting = {CountingAcquire, CountingRelease, nullptr, nullptr, nullptr, nullptr, nullptr};

TEST(SuiteHolderTest, AcquiresOnceAndReleasesEverythingItHolds) {
  gAcquired = gReleased = 0;
  sSPBasic = nullptr;
  PSSuiteHolder<int> fake("Fake Suite", 1);
  PSSuiteHolder<int> missing("Missing Suite", 1);
  const int* suite = nullptr;
  EXPECT_EQ(fake.Get(&suite), kSPSuiteNotFoundError);  // no basic suite installed
  sSPBasic = &gCounting;
  EXPECT_EQ(fake.get(), &kFakeSuite);
  EXPECT_EQ(fake.get(), &kFakeSuite);
  EXPECT_EQ(gAcquired, 1);
  EXPECT_EQ(missing.Get(&suite), kSPSuiteNotFoundError);
  EXPECT_EQ(suite, nullptr);
  PIUSuitesRelease();
  EXPECT_EQ(gReleased, 1);
  PIUSuitesRelease();  // nothing held any more
  EXPECT_EQ(gReleased, 1);
  // Under another basic suite the holder acquires anew, releasing to the first one.
  EXPECT_EQ(fake.get(), &kFakeSuite);
  sSPBasic = PSEmulatorHost::BasicSuite();
  EXPECT_EQ(fake.get(), nullptr);
  EXPECT_EQ(gReleased, 2);
  sSPBasic = nullptr;
}

TEST(SuiteHolderTest, StSuitesLendsAnotherBasicSuiteForAScope) {
  gAcquired = gReleased = 0;
  SPBasicSuite* before = PSEmulatorHost::BasicSuite();
  sSPBasic = before;
  PSSuiteHolder<int> fake("Fake Suite", 1);
  {
    StSuites scope(&gCounting);
    EXPECT_EQ(sSPBasic, &gCounting);
    EXPECT_EQ(fake.get(), &kFakeSuite);
    EXPECT_EQ(gAcquired, 1);
  }
  // Suites acquired inside the scope went back to the suite they came from.
  EXPECT_EQ(gReleased, 1);
  EXPECT_EQ(sSPBasic, before);
  EXPECT_EQ(fake.get(), nullptr);  // our host has no such suite
  sSPBasic = nullptr;
}

TEST(SuiteErrorTableTest, BothDirectionsKeepTheLastMatchingRow) {
  struct Case {
    int32_t suiteError;
    int16_t code;
  };
  for (const Case& c : {Case{static_cast<int32_t>(PSFourCC("!MEM")), -108}, Case{static_cast<int32_t>(PSFourCC("PARM")), -50},
                        Case{static_cast<int32_t>(PSFourCC("STOP")), -128}, Case{static_cast<int32_t>(PSFourCC("!IMP")), -30900},
                        Case{static_cast<int32_t>(PSFourCC("CANT")), -30901}, Case{static_cast<int32_t>(PSFourCC("!Acq")), -1},
                        Case{-148, -1}, Case{static_cast<int32_t>(PSFourCC("zzzz")), -50}})
    EXPECT_EQ(PSSuiteErrorToOSErr(c.suiteError), c.code) << c.suiteError;
  // -1 is the code of many rows: the last is '!Hlp'; -30900 of three: the last is '!IMP'.
  EXPECT_EQ(PSOSErrToSuiteError(-1), static_cast<int32_t>(PSFourCC("!Hlp")));
  EXPECT_EQ(PSOSErrToSuiteError(-30900), static_cast<int32_t>(PSFourCC("!IMP")));
  EXPECT_EQ(PSOSErrToSuiteError(-108), static_cast<int32_t>(PSFourCC("!MEM")));
  EXPECT_EQ(PSOSErrToSuiteError(-128), static_cast<int32_t>(PSFourCC("STOP")));
  EXPECT_EQ(PSOSErrToSuiteError(-43), static_cast<int32_t>(PSFourCC("PARM")));
}

class LiveObjectTest : public HostTest {};

TEST_F(LiveObjectTest, DescriptorsCarryTokensAndUnknownTokensFailWithPARM) {
  int record = 7;
  PIActionDescriptor d = NewDescriptor();
  void* object = nullptr;
  {
    PSLiveObjectToken token(&record, PSFourCC("ggsd"));
    ASSERT_NE(token.token(), 0);
    ASSERT_EQ(PSLiveObjectPut(descriptors, d, PSFourCC("ggsd"), token.token()), 0);
    EXPECT_EQ(PSLiveObjectGet(descriptors, d, PSFourCC("ggsd"), PSFourCC("ggsd"), &object), 0);
    EXPECT_EQ(object, &record);
    // The same token under another kind names nothing.
    EXPECT_EQ(PSLiveObjectGet(descriptors, d, PSFourCC("ggsd"), PSFourCC("gsad"), &object), kSPBadParameterError);
    EXPECT_EQ(object, nullptr);
  }
  // Once unregistered, the token is refused: the receiver never follows it.
  EXPECT_EQ(PSLiveObjectGet(descriptors, d, PSFourCC("ggsd"), PSFourCC("ggsd"), &object), kSPBadParameterError);
  // A raw address written where a token belongs is refused too.
  descriptors->PutInteger64(d, PSFourCC("ggsd"), static_cast<int64_t>(reinterpret_cast<intptr_t>(&record)));
  EXPECT_EQ(PSLiveObjectGet(descriptors, d, PSFourCC("ggsd"), PSFourCC("ggsd"), &object), kSPBadParameterError);
  // A missing key reports the descriptor's own code.
  EXPECT_EQ(PSLiveObjectGet(descriptors, d, PSFourCC("none"), PSFourCC("ggsd"), &object), errAEDescNotFound);
  EXPECT_EQ(PSLiveObjectRegister(nullptr, PSFourCC("ggsd")), 0);
  descriptors->Free(d);
}

TEST_F(LiveObjectTest, HandlesAndBuffersAreCheckedBeforeUse) {
  const PSHandleSuite2* handles = Acquire<PSHandleSuite2>(kPSHandleSuite, 2);
  Handle h = handles->New(3);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(handles->GetSize(h), 3);
  Ptr address = nullptr;
  Boolean oldLock = 1;
  handles->SetLock(h, 1, &address, &oldLock);
  EXPECT_EQ(address, *h);
  EXPECT_EQ(oldLock, 0);
  std::memcpy(address, "abc", 3);
  handles->SetLock(h, 0, &address, &oldLock);
  EXPECT_EQ(handles->SetSize(h, 5), 0);
  EXPECT_EQ(handles->GetSize(h), 5);
  EXPECT_EQ(std::memcmp(*h, "abc", 3), 0);  // the first bytes stay
  EXPECT_EQ(handles->SetSize(h, -1), paramErr);
  handles->Dispose(h);
  EXPECT_EQ(handles->GetSize(h), 0);
  EXPECT_EQ(handles->SetSize(h, 1), nilHandleErr);
  EXPECT_EQ(CPSHandleProcs()->lockProc(h, 0), nullptr);
  handles->Dispose(h);  // a second dispose is harmless
  EXPECT_EQ(handles->New(-1), nullptr);

  BufferProcs* buffers = CPSBufferProcs();
  BufferID id = nullptr;
  ASSERT_EQ(buffers->allocateProc(16, &id), 0);
  EXPECT_NE(buffers->lockProc(id, 0), nullptr);
  buffers->freeProc(id);
  EXPECT_EQ(buffers->lockProc(id, 0), nullptr);
  EXPECT_EQ(buffers->allocateProc(-1, &id), paramErr);
}

TEST_F(LiveObjectTest, ZStringCopiesNeverRunPastTheBuffer) {
  const ASUnicode text[] = {u'a', u'b', u'c', u'd'};
  ASZString z = nullptr;
  ASSERT_EQ(zstrings->MakeFromUnicode(text, 4, &z), 0);
  ASUnicode buffer[6];
  for (ASUnicode& unit : buffer) unit = 0xffff;
  EXPECT_EQ(zstrings->AsUnicodeCString(z, buffer, 3, 1), kSPBadParameterError);  // checked: too small
  EXPECT_EQ(zstrings->AsUnicodeCString(z, buffer, 3, 0), 0);  // unchecked: cut, still terminated
  EXPECT_EQ(buffer[0], u'a');
  EXPECT_EQ(buffer[2], 0);
  EXPECT_EQ(buffer[3], 0xffff);
  EXPECT_EQ(zstrings->AddRef(z), 0);
  EXPECT_EQ(zstrings->Release(z), 0);
  EXPECT_EQ(zstrings->Release(z), 0);
  EXPECT_EQ(zstrings->Release(z), kSPBadParameterError);  // gone after the last release
}

}  // namespace
