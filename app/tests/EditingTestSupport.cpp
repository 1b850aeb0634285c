/*
 * A function-local static registers on the first call and keeps the result.
 */
#include "EditingTestSupport.h"

#include "PCStackCtrlr.h"

namespace edittest {

int32_t RegisterStackModelOnce() {
  static const int32_t result = PCStackCtrlr::registerModel();
  return result;
}

}  // namespace edittest
