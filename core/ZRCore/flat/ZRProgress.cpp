#include "ZRProgress.h"

#include "ZRInterfaceExceptions.h"

__ZRProgress* ZRProgressCreate() try {
  const ZRLibraryCall call;
  return new CBaseProgress();
} ZR_CATCH_RETURN(nullptr)
int32_t ZRProgressRetain(__ZRProgress* progress) { return progress->AddRef(); }
void ZRProgressRelease(__ZRProgress* progress) { progress->Release(); }

void ZRProgressSetCB(__ZRProgress* progress, ZRProgressProcPtr callback, void* context) try {
  const ZRLibraryCall call;
  progress->SetCallback(callback, context);
} ZR_CATCH_VOID
void* ZRProgressGetContext(__ZRProgress* progress) try {
  const ZRLibraryCall call;
  return progress->GetContext();
} ZR_CATCH_RETURN(nullptr)

int32_t ZRProgressGetStage(__ZRProgress* progress) try {
  const ZRLibraryCall call;
  return progress->GetStage();
} ZR_CATCH_RETURN(0)
void ZRProgressSetStage(__ZRProgress* progress, int32_t stage) try {
  const ZRLibraryCall call;
  progress->SetStage(stage);
} ZR_CATCH_VOID
int32_t ZRProgressGetStageValue(__ZRProgress* progress) try {
  const ZRLibraryCall call;
  return progress->GetStageValue();
} ZR_CATCH_RETURN(0)
void ZRProgressSetStageValue(__ZRProgress* progress, int32_t value) try {
  const ZRLibraryCall call;
  progress->SetStageValue(value);
} ZR_CATCH_VOID
int32_t ZRProgressGetStageCount(__ZRProgress* progress) try {
  const ZRLibraryCall call;
  return progress->GetStageCount();
} ZR_CATCH_RETURN(0)
void ZRProgressSetStageCount(__ZRProgress* progress, int32_t count) try {
  const ZRLibraryCall call;
  progress->SetStageCount(count);
} ZR_CATCH_VOID
CFStringRef ZRProgressGetStageName(__ZRProgress* progress) try {
  const ZRLibraryCall call;
  return progress->GetStageName();
} ZR_CATCH_RETURN(nullptr)
void ZRProgressSetStageName(__ZRProgress* progress, CFStringRef name) try {
  const ZRLibraryCall call;
  progress->SetStageName(name);
} ZR_CATCH_VOID
CFStringRef ZRProgressGetTitle(__ZRProgress* progress) try {
  const ZRLibraryCall call;
  return progress->GetTitle();
} ZR_CATCH_RETURN(nullptr)
void ZRProgressSetTitle(__ZRProgress* progress, CFStringRef title) try {
  const ZRLibraryCall call;
  progress->SetTitle(title);
} ZR_CATCH_VOID
void* ZRProgressGetRefcon(__ZRProgress* progress) try {
  const ZRLibraryCall call;
  return progress->GetRefcon();
} ZR_CATCH_RETURN(nullptr)
void ZRProgressSetRefcon(__ZRProgress* progress, void* refcon) try {
  const ZRLibraryCall call;
  progress->SetRefcon(refcon);
} ZR_CATCH_VOID

int32_t ZRProgressDoProgress(__ZRProgress* progress, ZRProgressCmdType command) try {
  const ZRLibraryCall call;
  return progress->DoProgress(command);
} ZR_CATCH_RESULT

int32_t ZRProgressDoProgressBeginStage(__ZRProgress* progress, int32_t stage, CFStringRef name, int32_t count) try {
  const ZRLibraryCall call;
  return progress ? progress->BeginStage(stage, name, count) : 0;
} ZR_CATCH_RESULT
int32_t ZRProgressDoProgressUpdateStage(__ZRProgress* progress, int32_t value) try {
  const ZRLibraryCall call;
  return progress ? progress->UpdateStage(value) : 0;
} ZR_CATCH_RESULT
int32_t ZRProgressDoProgressEndStage(__ZRProgress* progress) try {
  const ZRLibraryCall call;
  return progress ? progress->EndStage() : 0;
} ZR_CATCH_RESULT

void ZRProgressSetCancel(__ZRProgress* progress, bool cancel) try {
  const ZRLibraryCall call;
  progress->SetCancel(cancel);
} ZR_CATCH_VOID
bool ZRProgressGetCancel(__ZRProgress* progress) try {
  const ZRLibraryCall call;
  return progress->GetCancel();
} ZR_CATCH_RETURN(false)
void ZRProgressAddCancelCB(__ZRProgress* progress, ZRProgressCancelProcPtr procedure, void* refcon) try {
  const ZRLibraryCall call;
  progress->AddCancelCallback(procedure, refcon);
} ZR_CATCH_VOID
void ZRProgressRemoveCancelCB(__ZRProgress* progress, ZRProgressCancelProcPtr procedure, void* refcon) try {
  const ZRLibraryCall call;
  progress->RemoveCancelCallback(procedure, refcon);
} ZR_CATCH_VOID
