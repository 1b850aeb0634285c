/*
 * Gives the listener's callbacks empty bodies, so that a subclass need only supply those it uses.
 */
#include <ZRQtStack/ZRCoreStackListener.h>

ZRCoreStackListener::~ZRCoreStackListener() = default;
void ZRCoreStackListener::stackModelDidChange(ZRCoreStackChangeMsg*) {}
void ZRCoreStackListener::stackDidChange(bool) {}
void ZRCoreStackListener::didChangeTargetBundle(ZRCoreStackBundle*) {}
void ZRCoreStackListener::stackDidChangeRetouch() {}
