// What the flat interface answers when an exception reaches its edge. The flat functions
// are called by C-style code that checks results: no exception may pass to it. Each flat
// function whose work can allocate is a function-try-block that opens with a
// ZRLibraryCall and whose handler is one of the macros below:
//
//   int32_t ZRStreamCreateSubStream(...) try {
//     const ZRLibraryCall call;
//     ...
//   } ZR_CATCH_RESULT
//
// Running out of memory (std::bad_alloc, or std::length_error for a size no allocation
// can satisfy) answers the out-of-memory result kZRNoMemoryErr (-108), or the neutral
// value the macro names (null, false, 0) for functions that return no result code; any
// other exception answers kZRUnexpectedErr (1001) or the neutral value. Either is logged
// once, here, with the file and line of the function's handler; a function without a
// result does nothing more. What the function had allocated before the exception is not
// given back: a caller out of memory gets a clean answer, not a clean heap. Only the
// outermost call of the library on the thread answers: inside another call the exception
// passes on to it (ZRLibraryCall.h), and so does the unwinding of a cancelled thread.
#pragma once

#include "ZRLibraryCall.h"

#include <cxxabi.h>
#include <stdint.h>

// The result for the exception being handled, logged. Call only inside a handler.
int32_t ZRInterfaceResultOfException(const char* file, int32_t line) noexcept;
// Logs the exception being handled, for functions that answer a neutral value. Call only
// inside a handler.
void ZRInterfaceLogException(const char* file, int32_t line) noexcept;

#define ZR_CATCH_RESULT                                      \
  catch (abi::__forced_unwind&) {                            \
    throw;                                                   \
  }                                                          \
  catch (...) {                                              \
    if (ZRLibraryCall::Nested()) throw;                      \
    return ZRInterfaceResultOfException(__FILE__, __LINE__); \
  }

#define ZR_CATCH_RETURN(value)                   \
  catch (abi::__forced_unwind&) {                \
    throw;                                       \
  }                                              \
  catch (...) {                                  \
    if (ZRLibraryCall::Nested()) throw;          \
    ZRInterfaceLogException(__FILE__, __LINE__); \
    return value;                                \
  }

#define ZR_CATCH_VOID                            \
  catch (abi::__forced_unwind&) {                \
    throw;                                       \
  }                                              \
  catch (...) {                                  \
    if (ZRLibraryCall::Nested()) throw;          \
    ZRInterfaceLogException(__FILE__, __LINE__); \
  }
