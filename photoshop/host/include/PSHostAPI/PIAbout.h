// The record of the about selector.
#pragma once

#include "SPBasic.h"

struct AboutRecord {
  void* platformData;
  SPBasicSuite* sSPBasic;
  SPPluginRef plugInRef;
};
