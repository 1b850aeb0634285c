// The messages of the suite's result codes, for people: the codes of the libraries, of the
// resize engine, of the plug-in host and of the engine plug-ins, in one table, so that every
// tool says the same words for the same code. Command-line tools print "message (code)".
#pragma once

#include "ZRCoreExport.h"

#include <stddef.h>
#include <stdint.h>

// The message of `code` (static text, never null): a short phrase in lower case without a
// final stop, "success" for 0, the platform's description for a small positive number
// that is an errno value, "unknown error" for any other code.
ZRCORE_EXPORT const char* ZRErrorsGetMessage(int32_t code);

// "message (code)" into `buffer` (cut to fit, always terminated when size > 0). A code that
// is four printable characters is shown as them too ("bad argument ('PARM')"). Returns the
// length the whole text needs, as snprintf does.
ZRCORE_EXPORT int ZRErrorsFormat(int32_t code, char* buffer, size_t size);
