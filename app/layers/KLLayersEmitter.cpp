/*
 * Looks the signal hub up in the application's service provider.
 */
#include "KLLayersEmitter.h"

#include "KLAppServiceProvider.h"

KLLayersEmitter* KLLayersEmitter::sharedInstance() { return &KLAppServiceProvider::process("layers message hub").layersEmitter(); }
