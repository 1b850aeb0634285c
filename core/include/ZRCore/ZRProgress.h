// Flat interface of progress reports. Only the three stage functions accept a null
// report (and then answer 0); every other function needs a valid handle.
#pragma once

#include "CBaseProgress.h"
#include "ZRCoreExport.h"

#include <stdint.h>

ZRCORE_EXPORT __ZRProgress* ZRProgressCreate();  // +1, no callback, every field empty or 0, not cancelled
ZRCORE_EXPORT int32_t ZRProgressRetain(__ZRProgress* progress);
ZRCORE_EXPORT void ZRProgressRelease(__ZRProgress* progress);

// `context` is the owner's, handed back by ZRProgressGetContext.
ZRCORE_EXPORT void ZRProgressSetCB(__ZRProgress* progress, ZRProgressProcPtr callback, void* context);
ZRCORE_EXPORT void* ZRProgressGetContext(__ZRProgress* progress);

ZRCORE_EXPORT int32_t ZRProgressGetStage(__ZRProgress* progress);
ZRCORE_EXPORT void ZRProgressSetStage(__ZRProgress* progress, int32_t stage);
ZRCORE_EXPORT int32_t ZRProgressGetStageValue(__ZRProgress* progress);
ZRCORE_EXPORT void ZRProgressSetStageValue(__ZRProgress* progress, int32_t value);
ZRCORE_EXPORT int32_t ZRProgressGetStageCount(__ZRProgress* progress);
ZRCORE_EXPORT void ZRProgressSetStageCount(__ZRProgress* progress, int32_t count);
// Borrowed; the setters retain the new string and release the old one.
ZRCORE_EXPORT CFStringRef ZRProgressGetStageName(__ZRProgress* progress);
ZRCORE_EXPORT void ZRProgressSetStageName(__ZRProgress* progress, CFStringRef name);
ZRCORE_EXPORT CFStringRef ZRProgressGetTitle(__ZRProgress* progress);
ZRCORE_EXPORT void ZRProgressSetTitle(__ZRProgress* progress, CFStringRef title);
ZRCORE_EXPORT void* ZRProgressGetRefcon(__ZRProgress* progress);
ZRCORE_EXPORT void ZRProgressSetRefcon(__ZRProgress* progress, void* refcon);

// Calls the callback; 0 without one. 1007 from the callback also sets the cancel flag.
ZRCORE_EXPORT int32_t ZRProgressDoProgress(__ZRProgress* progress, ZRProgressCmdType command);
// Stores stage, name (retained) and step count, sets the step to 0 and reports command 1.
ZRCORE_EXPORT int32_t ZRProgressDoProgressBeginStage(__ZRProgress* progress, int32_t stage, CFStringRef name, int32_t count);
// Stores the step and reports command 2.
ZRCORE_EXPORT int32_t ZRProgressDoProgressUpdateStage(__ZRProgress* progress, int32_t value);
// Reports command 3.
ZRCORE_EXPORT int32_t ZRProgressDoProgressEndStage(__ZRProgress* progress);

// Listeners are called, in order of registration, only when the flag changes.
ZRCORE_EXPORT void ZRProgressSetCancel(__ZRProgress* progress, bool cancel);
ZRCORE_EXPORT bool ZRProgressGetCancel(__ZRProgress* progress);
ZRCORE_EXPORT void ZRProgressAddCancelCB(__ZRProgress* progress, ZRProgressCancelProcPtr procedure, void* refcon);
ZRCORE_EXPORT void ZRProgressRemoveCancelCB(__ZRProgress* progress, ZRProgressCancelProcPtr procedure, void* refcon);
