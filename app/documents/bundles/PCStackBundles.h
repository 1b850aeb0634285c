// PCStackBundles: the application's bundle and mask classes as node factories of the
// stack, one per class id: the one table that the stack controller's model registration
// (PCStackCtrlr::registerModel) registers at start-up, beside the filter tables
// (PCFilterTables). A class id of a table without a factory here gets the framework's
// plain bundle built from its row.
#pragma once

#include <ZRQtStack/ZRCoreStackNode.h>

#include <QString>
#include <QStringList>

#include <stdint.h>
#include <vector>

namespace PCStackBundles {

struct NodeClass {
  QString classID;
  ZRCoreStackNode::Factory factory;
};

// Every class, in registration order.
const std::vector<NodeClass>& nodeClasses();
// Registers every factory with the stack (and builds the Tone and Color key lists), for
// programs that need the bundles without the whole model: 0 or the first failure's code
// (logged).
int32_t registerNodeFactories();
// The class ids of nodeClasses(), in order.
QStringList registeredClassIDs();

}  // namespace PCStackBundles
