// The function tables of the host's suites and procedures, one file each.
#pragma once

#include <functional>

#include <PSHostAPI/PIActions.h>
#include <PSHostAPI/PIChannelPorts.h>
#include <PSHostAPI/PIColorSpace.h>
#include <PSHostAPI/PIHandles.h>
#include <PSHostAPI/PIUIHooks.h>
#include <PSHostAPI/SPBasic.h>

SPBasicSuite* CPSBasicSuite();
const PSActionControlProcs* CPSActionControlSuite();
const PSActionDescriptorProcs* CPSDescriptorSuite();
const PSActionReferenceProcs* CPSReferenceSuite();
const ASZStringSuite* CPSZStringSuite();
const PSHandleSuite2* CPSHandleSuite();
HandleProcs* CPSHandleProcs();
BufferProcs* CPSBufferProcs();
PropertyProcs* CPSPropertyProcs();
ChannelPortProcs* CPSChannelPortProcs();
const PSChannelPortsSuite1* CPSChannelPortsSuite();
const PSColorSpaceSuite1* CPSColorSpaceSuite();
ColorServicesProc CPSColorServices();
const PSUIHooksSuite1* CPSUIHooksSuite();
const SPPluginsSuite4* CPSPluginsSuite();
TestAbortProc CPSAbortProc();
ProgressProc CPSProgressProc();
// Where the progress procedure reports (done, total); none by default.
void CPSSetProgressHandler(std::function<void(int32_t, int32_t)> handler);

class CPSDescriptor;
class CPSReference;

// Host-side helpers for descriptors and handles handed out to plug-ins.
PIActionDescriptor CPSLendDescriptor(const CPSDescriptor& descriptor);  // a new live copy (+1)
CPSDescriptor* CPSFindDescriptor(PIActionDescriptor descriptor);        // null when not live
CPSReference* CPSFindReference(PIActionReference reference);
// A new handle holding the bytes (+1), or null when memory runs out.
Handle CPSNewHandle(const void* bytes, size_t size);
// The handle's bytes when it is live: 0, or nilHandleErr.
int32_t CPSHandleBytes(Handle handle, std::vector<uint8_t>& bytes);
void CPSDisposeHandle(Handle handle);
