// Shared by the tests of the preset browsers' thumbnails: categories and presets stored in
// a settings service, and a real preset browser whose model and thumbnail controller read
// that service.
#pragma once

#include "EditCommandsTestSupport.h"

#include <ZRQtNd/ZRNDPresetCategory.h>
#include <ZRQtNd/ZRNDService.h>
#include <ZRWidgets/MavrelNDPresetThumbnailController.h>
#include <ZRWidgets/MavrelNDPresetsModel.h>
#include <ZRWidgets/MavrelPresetBrowser.h>

#include <gtest/gtest.h>

#include <memory>

namespace presettest {

using bundletest::CF;
using bundletest::Ref;

// +1: the archive of a stack whose exposure is moved by `exposure`.
inline CFDataRef ExposureArchive(float exposure) {
  Ref<PCStackCtrlr> stack = edittest::NewStack(1000, 800);
  stack->colorToneBundle()->setExposure(exposure);
  return edittest::ArchiveOf(stack.get());
}

// A visible category of the usage, stored; its uuid.
inline QString SaveCategory(ZRNDService* service, int32_t usage, const QString& name, const QString& type) {
  Ref<ZRNDPresetCategory> category(new ZRNDPresetCategory());
  category->setName(name);
  category->setType(type);
  category->setUsage(usage);
  category->setVisibleToUser(true);
  category->setPluginID({edittest::ProcessType()});
  EXPECT_EQ(0, service->saveCategory(category.get()));
  return category->uuid();
}

// A visible preset of the category holding the archive, stored; its uuid.
inline QString SavePreset(ZRNDService* service, const QString& category, int32_t usage, const QString& name,
                          CFDataRef archive, bool notify) {
  Ref<ZRNDPresetWrapper> preset(new ZRNDPresetWrapper());
  preset->setName(name);
  preset->setUsage(usage);
  preset->setVisibleToUser(true);
  preset->setPluginID({edittest::ProcessType()});
  preset->setData(archive);
  preset->addCategoryMembership(category);
  EXPECT_EQ(0, service->savePreset(preset.get(), notify));
  return preset->uuid();
}

// The same for a preset whose settings move the exposure by `exposure`.
inline QString SavePreset(ZRNDService* service, const QString& category, int32_t usage, const QString& name,
                          float exposure, bool notify) {
  CF<CFDataRef> archive(ExposureArchive(exposure));
  return SavePreset(service, category, usage, name, archive.get(), notify);
}

// A preset browser with one tab, "Presets", of the service's presets of the usage; the
// model and the thumbnail controller belong to the browser.
inline void MakePresetsBrowser(ZRNDService* service, int32_t usage, std::unique_ptr<MavrelPresetBrowser>& browser,
                               MavrelNDPresetThumbnailController*& thumbnails, MavrelNDPresetsModel*& model) {
  browser = std::make_unique<MavrelPresetBrowser>();
  thumbnails = new MavrelNDPresetThumbnailController(service, browser.get());
  model = new MavrelNDPresetsModel(thumbnails, usage);
  ASSERT_EQ(0, model->setService(service));
  ASSERT_TRUE(browser->addModel(model, 8, true, false, ZRQtPath(QStringLiteral("Presets")), ZRExploreKey()));
  browser->selectFirstTab();
}

}  // namespace presettest
