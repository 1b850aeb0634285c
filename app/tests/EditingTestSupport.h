// Shared by the editing module's tests: the start-up registration of the adjustment
// stack's node types and tables, once per process, without the stack controller's
// headers (they cannot share a translation unit with the browse controller's).
#pragma once

#include <stdint.h>

namespace edittest {

// PCStackCtrlr::registerModel once; its result (0 when it ran before).
int32_t RegisterStackModelOnce();

}  // namespace edittest
