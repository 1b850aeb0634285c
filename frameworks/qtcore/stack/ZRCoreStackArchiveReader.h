// ZRCoreStackArchiveReader: builds nodes from archive dictionaries. It decides which C++
// class a node gets (a registered factory, else the plain group or bundle) and refuses
// classes the program does not know: archive text never picks a class by itself.
//
// Bundles in groups: registered classes, classes of a row of the group's bundle table,
// and single-filter bundles named after a filter class of the filter parameter table.
// Mask bundles: registered classes only. Every stack item's filter class must be in the
// filter parameter table. Internal to the stack.
#pragma once

#include <CoreFoundation/CFDictionary.h>

#include <QString>

#include <stdint.h>

class IZRCoreStackLoadArchiveDelete;
class ZRCoreStackBundle;
class ZRCoreStackGroup;

class ZRCoreStackArchiveReader {
 public:
  // 0 and a new group (+1) read from its dictionary.
  static int32_t readGroup(CFDictionaryRef info, IZRCoreStackLoadArchiveDelete* delegate, ZRCoreStackGroup*& group);
  // 0 and a new bundle (+1, kind 3 or 5) read from its dictionary. `groupClassID` names the
  // group whose bundle table applies; empty means the first table that has the class.
  static int32_t readBundle(CFDictionaryRef info, const QString& groupClassID, int32_t nodeType,
                            IZRCoreStackLoadArchiveDelete* delegate, ZRCoreStackBundle*& bundle);
};
