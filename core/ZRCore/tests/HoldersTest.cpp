// The one holder of CoreFoundation references and the one holder of counted handles: each
// reference taken over is released exactly once, whatever path the holder leaves by.
#include <ZRCore/CBaseCore.h>
#include <CoreFoundation/ZRCFRef.h>
#include <ZRCore/ZRHeld.h>

#include <CoreFoundation/CoreFoundation.h>
#include <gtest/gtest.h>

#include <utility>

namespace {

CFMutableStringRef NewString() { return CFStringCreateMutable(nullptr, 0); }

// A string the test keeps a reference of, so its count can be read after a holder has let
// go of the reference it was given.
struct Watched {
  CFMutableStringRef string = NewString();
  ~Watched() { CFRelease(string); }
  CFIndex count() const { return CFGetRetainCount(string); }
};

TEST(ZRCFRef, ReleasesOnceOnEveryWayOut) {
  Watched a;
  Watched b;
  CFRetain(a.string);
  {
    ZRCFRef<CFMutableStringRef> held(a.string);
    EXPECT_EQ(held.get(), a.string);
    EXPECT_TRUE(held);
    EXPECT_EQ(a.count(), 2);
  }
  EXPECT_EQ(a.count(), 1) << "the end of the scope releases";

  CFRetain(a.string);
  {
    ZRCFRef<CFMutableStringRef> held(a.string);
    CFRetain(b.string);
    held.reset(b.string);
    EXPECT_EQ(a.count(), 1) << "reset releases what was held";
    EXPECT_EQ(b.count(), 2);
  }
  EXPECT_EQ(b.count(), 1);

  CFRetain(a.string);
  CFMutableStringRef handed = nullptr;
  {
    ZRCFRef<CFMutableStringRef> held(a.string);
    handed = held.release();
    EXPECT_FALSE(held);
  }
  EXPECT_EQ(handed, a.string);
  EXPECT_EQ(a.count(), 2) << "a handed-over reference is the caller's";
  CFRelease(handed);
}

TEST(ZRCFRef, MovesAndOutArgumentsKeepOneOwner) {
  Watched a;
  Watched b;
  CFRetain(a.string);
  CFRetain(b.string);
  {
    ZRCFRef<CFMutableStringRef> first(a.string);
    ZRCFRef<CFMutableStringRef> second(std::move(first));
    EXPECT_FALSE(first);
    EXPECT_EQ(second.get(), a.string);
    ZRCFRef<CFMutableStringRef> third(b.string);
    third = std::move(second);
    EXPECT_EQ(b.count(), 1) << "assignment releases what the target held";
    EXPECT_EQ(a.count(), 2);
    third = std::move(third);
    EXPECT_EQ(a.count(), 2) << "assigning a holder to itself keeps its reference";
  }
  EXPECT_EQ(a.count(), 1);

  CFRetain(a.string);
  ZRCFRef<CFMutableStringRef> slot(a.string);
  CFMutableStringRef* out = slot.out();
  EXPECT_EQ(a.count(), 1) << "out() empties the holder first";
  EXPECT_EQ(*out, nullptr);
  CFRetain(b.string);
  *out = b.string;
  EXPECT_EQ(slot.get(), b.string);
  slot.reset();
  EXPECT_EQ(b.count(), 1);
  ZRCFRef<> empty;
  empty.reset();  // releasing nothing is no call
  EXPECT_FALSE(empty);
}

class Counted : public CBaseCore {
 public:
  explicit Counted(bool* gone) : mGone(gone) {}
  ~Counted() override { *mGone = true; }

 private:
  bool* mGone;
};

int gReleases = 0;
struct Handle {
  int references = 1;
};
void ReleaseHandle(Handle* handle) {
  ++gReleases;
  --handle->references;
}

TEST(ZRHeld, GivesEachReferenceBackToItsReleaseOnce) {
  gReleases = 0;
  Handle one;
  Handle two;
  {
    ZRHeld<Handle, ReleaseHandle> held(&one);
    EXPECT_EQ(held->references, 1);
    held.reset(&two);
    EXPECT_EQ(one.references, 0);
    ZRHeld<Handle, ReleaseHandle> moved(std::move(held));
    EXPECT_FALSE(held);
    EXPECT_EQ(moved.get(), &two);
  }
  EXPECT_EQ(two.references, 0);
  EXPECT_EQ(gReleases, 2);

  Handle three;
  ZRHeld<Handle, ReleaseHandle> slot(&three);
  Handle** out = slot.out();
  EXPECT_EQ(three.references, 0);
  EXPECT_EQ(*out, nullptr);
  Handle four;
  *out = &four;
  EXPECT_EQ(slot.release(), &four);
  slot.reset();
  EXPECT_EQ(four.references, 1) << "a handed-over reference is not released again";
  EXPECT_EQ(gReleases, 3);
}

TEST(ZRHeldCore, ReleasesACountedObject) {
  bool gone = false;
  auto* object = new Counted(&gone);
  object->AddRef();
  {
    ZRHeldCore<Counted> held(object);
    EXPECT_EQ(held->GetRefCount(), 2);
  }
  EXPECT_FALSE(gone);
  EXPECT_EQ(object->GetRefCount(), 1);
  { ZRHeldCore<Counted> last(object); }
  EXPECT_TRUE(gone);
}

}  // namespace
