/*
 * Binds each service to its getter on the context; only the message hub is fetched during
 * construction, the rest wait for their first use.
 */
#include "KLToolServices.h"

KLToolServices::KLToolServices(const KLAppContext& context)
    : emitter(context.emitter()),
      settings(context, &KLAppContext::settings),
      progress(context, &KLAppContext::progress),
      dialogParent(context, &KLAppContext::dialogParent),
      hostConfig(context, &KLAppContext::hostConfig),
      filterMgr(context, &KLAppContext::filterMgr),
      docMgr(context, &KLAppContext::docMgr),
      pluginMgr(context, &KLAppContext::pluginMgr) {}
