// The folders of the resize product's user data: its support folder and the "Presets" folder
// below it, where the preset files live in category folders. Both deliverables find them
// through the core's product table (the product key of the resize product), so the module
// and the engine plug-ins share one folder.
#pragma once

#include <string>

// The product's support folder of the user (created when missing); `path` is left as it
// was when there is none.
void GetApplicationSupportFolderPath(std::string& path);
// The same for all users.
void GetCommonApplicationSupportFolderPath(std::string& path);
// The support folder + "Presets" / "Batch Presets", created when missing; `path` is left as
// it was when there is no support folder.
void GetPresetFolderPath(std::string& path);
void GetBatchPresetFolderPath(std::string& path);
