// Stored batch jobs as the settings store ("BatchSettingsBM") and batch preset files hold
// them: the text is read into a job, stored back in both forms and read again, read as a
// batch preset's data, and the loaded job names and places the output of a few files
// (nothing is written: the folders named are never made).
#include "FuzzHome.h"
#include "AppServicesForTests.h"
#include "KLBatchEntry.h"
#include "KLBatchJob.h"
#include "KLBatchPreset.h"
#include "KLSettings.h"

#include <ZRCore/ZRUtils.h>

#include <QCoreApplication>

#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFPropertyList.h>

#include <stddef.h>
#include <stdint.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString home = fuzzHome();
  static int argc = 1;
  static char name[] = "fuzz_app_batch_job";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app = new QCoreApplication(argc, argv);
  (void)app;
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));

  auto* job = new KLBatchJob(KLExportServices{apptest::context()});
  job->load(bytes);
  QByteArray text;
  job->save(text);
  auto* again = new KLBatchJob(KLExportServices{apptest::context()});
  again->load(text);
  CFMutableDictionaryRef stored = nullptr;
  again->save(stored);
  CFRelease(stored);

  auto* folder = new KLBatchEntry(kBatchEntryFolder);
  folder->setPath(ZRQtPath(home + QStringLiteral("/missing"), true));
  for (const char* file : {"photo.jpg", "shot.CR2", "noext"}) {
    auto* entry = new KLBatchEntry(kBatchEntryFile);
    const QString fileName = QString::fromLatin1(file);
    entry->setName(fileName.section(QLatin1Char('.'), 0, 0));
    entry->setExtension(fileName.section(QLatin1Char('.'), 1));
    folder->addChild(entry);
    ZRQtPath dest;
    again->createDestPath(dest);
    ZRQtPath location;
    int32_t type = 0;
    again->createOutputLocation(entry, dest, location, type);
    entry->Release();
  }
  folder->Release();
  again->Release();
  job->Release();

  CFDataRef raw = CFDataCreate(kCFAllocatorDefault, data, static_cast<CFIndex>(size));
  CFPropertyListRef list =
      ZRUtilsCreatePropertyListFromXMLData(kCFAllocatorDefault, raw, kCFPropertyListMutableContainersAndLeaves, nullptr);
  CFRelease(raw);
  if (list && CFGetTypeID(list) == CFDictionaryGetTypeID()) {
    auto* preset = new KLBatchPreset();
    preset->initWithPresetData(static_cast<CFMutableDictionaryRef>(const_cast<void*>(list)));
    auto* fromPreset = new KLBatchJob(KLExportServices{apptest::context()});
    fromPreset->load(preset->batchInfo());
    fromPreset->Release();
    preset->deletePreset();
  }
  if (list) CFRelease(list);
  return 0;
}
