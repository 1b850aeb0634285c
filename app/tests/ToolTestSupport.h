// Shared by the tests that put tool classes of their own into the tool factory: afterwards
// each id gets the application's own class back (or no class, when the application has
// none), so that later tests in the same process make the real tools.
#pragma once

#include "KLToolFactory.h"

#include <initializer_list>

namespace tooltest {

inline void restoreTools(std::initializer_list<HBXPreviewerToolName> ids) {
  QHash<HBXPreviewerToolName, KLToolFactory::Maker> builtIn;
  KLAddBuiltInTools(builtIn);
  for (HBXPreviewerToolName id : ids) KLToolFactory::add(id, builtIn.value(id));
}

}  // namespace tooltest
