/*
 * Connects the generic pipe worker to the process-wide filter thread ID.
 */
#include <HBX/HBXFilterPipeWorker.h>

#include <ZRCore/ZRProcess.h>

HBXFilterPipeWorker::HBXFilterPipeWorker(QObject* parent) : HBXPipeWorker(parent) {}

// Withdrawn here because a base destructor can no longer reach this class's overrides.
HBXFilterPipeWorker::~HBXFilterPipeWorker() { withdrawThreadID(); }

void HBXFilterPipeWorker::setProcessThreadID(int32_t threadID) { ZRProcessSetZRFilterThreadID(threadID); }

int32_t HBXFilterPipeWorker::processThreadID() const { return ZRProcessGetZRFilterThreadID(); }
