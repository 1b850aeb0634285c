// The paths of the build that tests need: programs they run, bundles they load, data
// folders. Each test executable's build gives them in its own generated file
// (zr_test_paths in cmake/Testing.cmake).
#pragma once

// The path named `name` ("ZR_APP_PROGRAM", ...), or null when the executable has none of
// that name.
const char* zrTestPath(const char* name);
