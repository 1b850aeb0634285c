// HBXPrintJob and HBXPrintSettings: the print job a module hands its current photo to, and
// the settings record it prints with. Implemented by the application; main thread only.
#pragma once

#include <HBX/HBXExport.h>
#include <HBX/HBXForward.h>

#include <cstdint>

class HBXPluginInterface;

class HBX_EXPORT HBXPrintSettings {
 public:
  virtual ~HBXPrintSettings() = default;
};

class HBX_EXPORT HBXPrintJob {
 public:
  virtual ~HBXPrintJob() = default;

  // Lets the user edit the settings: 0 print, 1 print all, 2 cancelled.
  virtual int32_t promptForSettings(QWidget* parent, bool allowPrintAll) = 0;
  virtual HBXPrintSettings* settings() = 0;  // lent
  // Adds a page with the module's current photo (lent).
  virtual void addImageSource(HBXPluginInterface* module) = 0;
  virtual bool start(QWidget* parent) = 0;  // false when there is nothing to print
};
