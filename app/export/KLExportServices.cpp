/*
 * Pairs each service the batch exports need with the application context's entry that answers for
 * it, so the value carries ways to ask for services instead of the services themselves, and the
 * jobs need not know the whole context.
 */
#include "KLExportServices.h"

#include "KLDoc.h"

KLExportServices::KLExportServices(const KLAppContext& context)
    : hostConfig(context, &KLAppContext::hostConfig),
      settings(context, &KLAppContext::settings),
      docMgr(context, &KLAppContext::docMgr),
      pluginMgr(context, &KLAppContext::pluginMgr),
      progress(context, &KLAppContext::progress),
      bookmarks(context, &KLAppContext::bookmarks),
      windowHost(context, &KLAppContext::windowHost),
      dialogParent(context, &KLAppContext::dialogParent),
      explore(context, &KLAppContext::explore),
      photoSettings(context, &KLAppContext::photoSettings),
      photoSettingsAddRef(context, &KLAppContext::photoSettingsAddRef),
      previewsAddRef(context, &KLAppContext::previewsAddRef),
      newDoc([context] { return new KLDoc(context); }) {}
