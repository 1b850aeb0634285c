// Flat interface of progress reports. Only the three stage functions accept a null
// report (and then answer 0); every other function needs a valid handle.
#pragma once

#include "CBaseProgress.h"

#include <stdint.h>

__ZRProgress* ZRProgressCreate();  // +1, no callback, every field empty or 0, not cancelled
int32_t ZRProgressRetain(__ZRProgress* progress);
void ZRProgressRelease(__ZRProgress* progress);

// `context` is the owner's, handed back by ZRProgressGetContext.
void ZRProgressSetCB(__ZRProgress* progress, ZRProgressProcPtr callback, void* context);
void* ZRProgressGetContext(__ZRProgress* progress);

int32_t ZRProgressGetStage(__ZRProgress* progress);
void ZRProgressSetStage(__ZRProgress* progress, int32_t stage);
int32_t ZRProgressGetStageValue(__ZRProgress* progress);
void ZRProgressSetStageValue(__ZRProgress* progress, int32_t value);
int32_t ZRProgressGetStageCount(__ZRProgress* progress);
void ZRProgressSetStageCount(__ZRProgress* progress, int32_t count);
// Borrowed; the setters retain the new string and release the old one.
CFStringRef ZRProgressGetStageName(__ZRProgress* progress);
void ZRProgressSetStageName(__ZRProgress* progress, CFStringRef name);
CFStringRef ZRProgressGetTitle(__ZRProgress* progress);
void ZRProgressSetTitle(__ZRProgress* progress, CFStringRef title);
void* ZRProgressGetRefcon(__ZRProgress* progress);
void ZRProgressSetRefcon(__ZRProgress* progress, void* refcon);

// Calls the callback; 0 without one. 1007 from the callback also sets the cancel flag.
int32_t ZRProgressDoProgress(__ZRProgress* progress, ZRProgressCmdType command);
// Stores stage, name (retained) and step count, sets the step to 0 and reports command 1.
int32_t ZRProgressDoProgressBeginStage(__ZRProgress* progress, int32_t stage, CFStringRef name, int32_t count);
// Stores the step and reports command 2.
int32_t ZRProgressDoProgressUpdateStage(__ZRProgress* progress, int32_t value);
// Reports command 3.
int32_t ZRProgressDoProgressEndStage(__ZRProgress* progress);

// Listeners are called, in order of registration, only when the flag changes.
void ZRProgressSetCancel(__ZRProgress* progress, bool cancel);
bool ZRProgressGetCancel(__ZRProgress* progress);
void ZRProgressAddCancelCB(__ZRProgress* progress, ZRProgressCancelProcPtr procedure, void* refcon);
void ZRProgressRemoveCancelCB(__ZRProgress* progress, ZRProgressCancelProcPtr procedure, void* refcon);
