// FTModel: the class ids of the filter tester's stack: its one group, which holds the
// filter chain, and the raw decode stage that heads the chain of a camera raw photo.
#pragma once

#include <QString>

class FTModel {
 public:
  static const QString kFTGroupName;        // "P2"
  static const QString kRawDecodeClassID;   // "ZRCoreFilterRAWDecodeStage2"
};
