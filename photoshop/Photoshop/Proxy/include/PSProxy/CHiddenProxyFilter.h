// CHiddenProxyFilter: the played side of CFilterAPI's commands, a document builder with
// the record of the current hidden-filter or hidden-selection call. The entry points keep
// one in the host's data word.
#pragma once

#include <PSProxy/CDocBuilder.h>

#include <PSHostAPI/PIActions.h>

class CHiddenProxyFilter : public CDocBuilder {
 public:
  CHiddenProxyFilter() = default;

  int32_t DoParameters() { return 0; }
  int32_t DoPrepare() { return 0; }
  int32_t DoContinue() { return 0; }
  // Decodes the command of the current record's descriptor and runs it: -50 without a
  // descriptor, 0 for a command number outside 1..6, else the handler's result.
  int32_t DoStart();
  void DoFinish();

  int32_t HandleCreateDocument(PIActionDescriptor descriptor);
  int32_t HandleCreateLayer(PIActionDescriptor descriptor);
  int32_t HandleApplyLayerImage(PIActionDescriptor descriptor);
  int32_t HandleApplyAlpha(PIActionDescriptor descriptor);
  int32_t HandleApplyNewSelection(PIActionDescriptor descriptor);
  int32_t HandleApplySelectionPath(PIActionDescriptor descriptor);

 private:
  PIDescriptorHandle GetDescriptorHandle() const;
};

// The entry points the host calls (the bundle exports them under these names).
void PluginMainFilterEntry(int16_t selector, void* record, intptr_t* data, int16_t* result);
void PluginMainSelectionEntry(int16_t selector, void* record, intptr_t* data, int16_t* result);
