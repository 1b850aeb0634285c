#include "PSDStrings.h"

#include <ZRCore/ZRLocale.h>

namespace PSDStrings {
CFStringRef Layers() { return ZRLocaleGetString(CFSTR("Layers")); }
CFStringRef Composite() { return ZRLocaleGetString(CFSTR("Composite")); }
}  // namespace PSDStrings
