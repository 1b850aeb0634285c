#include "ZRLibraryCall.h"

namespace {

// The calls of the interface running on this thread, outermost first; only this thread
// reads or writes its own count.
thread_local int tDepth = 0;

}  // namespace

ZRLibraryCall::ZRLibraryCall() noexcept { ++tDepth; }

ZRLibraryCall::~ZRLibraryCall() { --tDepth; }

bool ZRLibraryCall::Nested() noexcept { return tDepth > 0; }
