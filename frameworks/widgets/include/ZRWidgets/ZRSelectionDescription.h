// ZRSelectionDescription: what ZRSelectionFactory is asked to make: the kind of selection
// and the object it serves. Kind 1 is the selection of the browser grid: when the owner is
// a browser controller the selection is that browser's own (and that browser becomes the
// one other owners of kind 1 get); for any other owner it is the selection of the browser
// that last registered so. A plain value; the owner is not owned.
#pragma once

#include <stdint.h>

class QObject;

typedef int32_t ZRSelectionType;
enum : ZRSelectionType {
  kZRSelectionTypeBrowser = 1,
};

struct ZRSelectionDescription {
  ZRSelectionDescription() = default;
  ZRSelectionDescription(ZRSelectionType inType, QObject* inOwner) : type(inType), owner(inOwner) {}

  ZRSelectionType type = kZRSelectionTypeBrowser;
  QObject* owner = nullptr;
};
