#include "ZRProgress.h"

__ZRProgress* ZRProgressCreate() { return new CBaseProgress(); }
int32_t ZRProgressRetain(__ZRProgress* progress) { return progress->AddRef(); }
void ZRProgressRelease(__ZRProgress* progress) { progress->Release(); }

void ZRProgressSetCB(__ZRProgress* progress, ZRProgressProcPtr callback, void* context) {
  progress->SetCallback(callback, context);
}
void* ZRProgressGetContext(__ZRProgress* progress) { return progress->GetContext(); }

int32_t ZRProgressGetStage(__ZRProgress* progress) { return progress->GetStage(); }
void ZRProgressSetStage(__ZRProgress* progress, int32_t stage) { progress->SetStage(stage); }
int32_t ZRProgressGetStageValue(__ZRProgress* progress) { return progress->GetStageValue(); }
void ZRProgressSetStageValue(__ZRProgress* progress, int32_t value) { progress->SetStageValue(value); }
int32_t ZRProgressGetStageCount(__ZRProgress* progress) { return progress->GetStageCount(); }
void ZRProgressSetStageCount(__ZRProgress* progress, int32_t count) { progress->SetStageCount(count); }
CFStringRef ZRProgressGetStageName(__ZRProgress* progress) { return progress->GetStageName(); }
void ZRProgressSetStageName(__ZRProgress* progress, CFStringRef name) { progress->SetStageName(name); }
CFStringRef ZRProgressGetTitle(__ZRProgress* progress) { return progress->GetTitle(); }
void ZRProgressSetTitle(__ZRProgress* progress, CFStringRef title) { progress->SetTitle(title); }
void* ZRProgressGetRefcon(__ZRProgress* progress) { return progress->GetRefcon(); }
void ZRProgressSetRefcon(__ZRProgress* progress, void* refcon) { progress->SetRefcon(refcon); }

int32_t ZRProgressDoProgress(__ZRProgress* progress, ZRProgressCmdType command) { return progress->DoProgress(command); }

int32_t ZRProgressDoProgressBeginStage(__ZRProgress* progress, int32_t stage, CFStringRef name, int32_t count) {
  return progress ? progress->BeginStage(stage, name, count) : 0;
}
int32_t ZRProgressDoProgressUpdateStage(__ZRProgress* progress, int32_t value) {
  return progress ? progress->UpdateStage(value) : 0;
}
int32_t ZRProgressDoProgressEndStage(__ZRProgress* progress) { return progress ? progress->EndStage() : 0; }

void ZRProgressSetCancel(__ZRProgress* progress, bool cancel) { progress->SetCancel(cancel); }
bool ZRProgressGetCancel(__ZRProgress* progress) { return progress->GetCancel(); }
void ZRProgressAddCancelCB(__ZRProgress* progress, ZRProgressCancelProcPtr procedure, void* refcon) {
  progress->AddCancelCallback(procedure, refcon);
}
void ZRProgressRemoveCancelCB(__ZRProgress* progress, ZRProgressCancelProcPtr procedure, void* refcon) {
  progress->RemoveCancelCallback(procedure, refcon);
}
