// Test support for the process, date and locale services: the shared string conversions,
// log capture and private temporary folder under the names these tests use.
#pragma once

#include "ZRTestSupport.h"

#include <gtest/gtest.h>

using zrtest::Cf;
using zrtest::FileURL;
using zrtest::LogCapture;
using zrtest::TempFolder;
using zrtest::Utf8;
