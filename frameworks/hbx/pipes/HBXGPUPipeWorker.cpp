/*
 * Connects the generic pipe worker to the process-wide GPU thread ID.
 */
#include <HBX/HBXGPUPipeWorker.h>

#include <ZRCore/ZRProcess.h>

HBXGPUPipeWorker::HBXGPUPipeWorker(QObject* parent) : HBXPipeWorker(parent) {}

// Must happen while this class's overrides can still be called.
HBXGPUPipeWorker::~HBXGPUPipeWorker() { withdrawThreadID(); }

void HBXGPUPipeWorker::setProcessThreadID(int32_t threadID) { ZRProcessSetGPUThreadID(threadID); }

int32_t HBXGPUPipeWorker::processThreadID() const { return ZRProcessGetGPUThreadID(); }
