// KLDocUsage: where the document manager reports the use of its documents (a photo opened
// or saved, by its file type, and the sizes opened) to the application's usage analytics. The application's services
// object answers; the main window installs it on the document manager when it starts its
// services and takes it back when it goes. Without one nothing is reported. Main thread.
#pragma once

#include <CoreFoundation/CFString.h>
#include <QString>

class KLDocUsage {
 public:
  virtual ~KLDocUsage() = default;

  virtual void trackFeature(const QString& feature) = 0;
  virtual void trackFeatureValue(CFStringRef feature, long value) = 0;
};
