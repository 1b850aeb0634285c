/*
 * Replaces the global operator new and delete so that a test can make allocations fail after a
 * chosen number of successes. The forms of new defined here end in Allocate, which counts down an
 * allowance and throws when it is used up. A FailingAllocations object sets the allowance when
 * built and lifts it when destroyed; the counters belong to the thread, so other threads allocate
 * as usual. Use one object at a time on a thread, since the destructor removes the limit
 * altogether and does not restore an earlier one.
 */
#include "FailingAllocations.h"

#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define ZR_TEST_LEAK_CHECKER 1
#endif

namespace {

// -1: allocations succeed; otherwise how many more may succeed before they fail.
thread_local long tAllowed = -1;
// Counts only refusals caused by the limit, not a real lack of memory. It keeps its value until
// the next object is built on the thread.
thread_local long tRefused = 0;

// With an allowance of 2, two calls succeed (2, 1, 0) and the third and later ones throw, until
// the limit is lifted.
void* Allocate(std::size_t size, std::size_t alignment) {
  if (tAllowed == 0) {
    ++tRefused;
    throw std::bad_alloc();
  }
  if (tAllowed > 0) --tAllowed;
  // operator new must return a non-null pointer even for size 0, whereas malloc(0) may return
  // null, which would look like a failure below.
  if (size == 0) size = 1;
  void* block = nullptr;
  // The plain forms pass 0 and land here, as malloc already aligns for the standard types. Only
  // larger alignments need posix_memalign.
  if (alignment <= alignof(std::max_align_t)) {
    block = std::malloc(size);
  } else if (posix_memalign(&block, alignment, size) != 0) {
    // After an error the pointer's content can't be relied on, so it is reset for the check below.
    block = nullptr;
  }
  if (!block) throw std::bad_alloc();
  return block;
}

// The nothrow forms report failure as null. The exception must be caught here, as leaving a
// noexcept function would end the process.
void* AllocateNoThrow(std::size_t size, std::size_t alignment) noexcept {
  try {
    return Allocate(size, alignment);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

namespace zrtest {

FailingAllocations::FailingAllocations(long allowed) {
#ifdef ZR_TEST_LEAK_CHECKER
  // Blocks this thread allocates from here on are left out of the leak report. The destructor must
  // make the matching enable call on the same thread.
  __lsan_disable();
#endif
  tRefused = 0;
  // A negative count becomes 0, so the first allocation fails; stored as it is, -1 would mean no
  // limit.
  tAllowed = allowed < 0 ? 0 : allowed;
}

FailingAllocations::~FailingAllocations() {
  tAllowed = -1;
#ifdef ZR_TEST_LEAK_CHECKER
  __lsan_enable();
#endif
}

// Reads the calling thread's counter, so ask on the thread that built the object.
long FailingAllocations::refused() const { return tRefused; }

}  // namespace zrtest

// The replacements must be visible to the shared libraries of the process as well (the
// C++ runtime's own nothrow forms call the plain one).
#define ZR_TEST_NEW_VISIBLE __attribute__((visibility("default")))

ZR_TEST_NEW_VISIBLE void* operator new(std::size_t size) { return Allocate(size, 0); }
ZR_TEST_NEW_VISIBLE void* operator new[](std::size_t size) { return Allocate(size, 0); }
ZR_TEST_NEW_VISIBLE void* operator new(std::size_t size, std::align_val_t alignment) {
  return Allocate(size, static_cast<std::size_t>(alignment));
}
ZR_TEST_NEW_VISIBLE void* operator new[](std::size_t size, std::align_val_t alignment) {
  return Allocate(size, static_cast<std::size_t>(alignment));
}
ZR_TEST_NEW_VISIBLE void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return AllocateNoThrow(size, 0);
}
ZR_TEST_NEW_VISIBLE void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return AllocateNoThrow(size, 0);
}
ZR_TEST_NEW_VISIBLE void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateNoThrow(size, static_cast<std::size_t>(alignment));
}
ZR_TEST_NEW_VISIBLE void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateNoThrow(size, static_cast<std::size_t>(alignment));
}

// Memory from malloc and from posix_memalign is both given back with free, so each form of delete
// can ignore its size and alignment.
ZR_TEST_NEW_VISIBLE void operator delete(void* block) noexcept { std::free(block); }
ZR_TEST_NEW_VISIBLE void operator delete[](void* block) noexcept { std::free(block); }
ZR_TEST_NEW_VISIBLE void operator delete(void* block, std::size_t) noexcept { std::free(block); }
ZR_TEST_NEW_VISIBLE void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
ZR_TEST_NEW_VISIBLE void operator delete(void* block, std::align_val_t) noexcept { std::free(block); }
ZR_TEST_NEW_VISIBLE void operator delete[](void* block, std::align_val_t) noexcept { std::free(block); }
ZR_TEST_NEW_VISIBLE void operator delete(void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
ZR_TEST_NEW_VISIBLE void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
// The nothrow deletes are called when a constructor throws after a nothrow new.
ZR_TEST_NEW_VISIBLE void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
ZR_TEST_NEW_VISIBLE void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
