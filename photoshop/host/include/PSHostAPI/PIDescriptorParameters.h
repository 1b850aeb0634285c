// The scripting parameters of the filter, selection and format records.
#pragma once

#include "PITypes.h"

struct PIDescriptorParameters {
  int16_t descriptorID;
  PIDialogRecordOptions recordInfo;
  PIDialogPlayOptions playInfo;
  // The descriptor as a handle (the descriptor suite's AsHandle form). The plug-in may
  // dispose of it and put a new one here; the host reads that back as the play's result.
  PIDescriptorHandle descriptor;
};
