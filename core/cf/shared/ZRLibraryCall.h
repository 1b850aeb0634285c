// ZRLibraryCall: one call of the library's C-style interface (a function of this
// CoreFoundation layer, or a flat function of the core library it is built into) running
// on the calling thread. This folder holds what the rest of the core library uses of the
// layer's implementation; no other library sees it.
//
// Those calls answer an exception that reaches them, out of memory above all, as a failed
// call: null, false, 0 or the out-of-memory result. A call made from inside another one is
// not the edge of the library, though: it passes the exception on, so that the outer call
// fails as a whole instead of carrying on with half of an inner result (a dictionary that
// lacks the entry that could not be added, say). Each such function is a function-try-
// block that opens with a ZRLibraryCall and whose handler asks Nested().
#pragma once

class ZRLibraryCall {
 public:
  ZRLibraryCall() noexcept;
  ~ZRLibraryCall();
  ZRLibraryCall(const ZRLibraryCall&) = delete;
  ZRLibraryCall& operator=(const ZRLibraryCall&) = delete;

  // Inside a handler: whether an outer call of the interface runs on this thread, which
  // then answers for the exception (the handler rethrows).
  static bool Nested() noexcept;
};
