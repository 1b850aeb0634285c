#include "VTErrors.h"

#include "VTCodes.h"

#include <ZRCore/ZRUtils.h>

std::string VTErrors::message(int32_t code) {
  switch (code) {
    case kVTParamErr:
    case static_cast<int32_t>(PSFourCC("Parm")):
    case 4045:
    case -18014:
    case -18015:
    case -30100:
      return "Bad Param Error";
    case kVTMemErr:
    case -148:
    case 4041:
    case -18004:
      return "Memory Error";
    case 4024:
    case -18005:
    case -18008:
      return "Unsupported Format Error";
    default:
      return "Error " + std::to_string(code);
  }
}

void VTErrors::report(int32_t code) {
  const std::string text = message(code);
  ZRUtilsMessageBoxOK(CFSTR("Corvane Resize"), CFSTR("%s"), text.c_str());
}
