// The entry conventions of the four plug-in kinds. The data word keeps the plug-in's own
// object between calls of one run.
#pragma once

#include "PIAbout.h"
#include "PIFilter.h"
#include "PIFormat.h"
#include "PISelection.h"
#include "SPBasic.h"

// Automation: caller and selector texts and the message (SPInterfaceMessage,
// SPAccessMessage or PSActionsPlugInMessage). Unknown pairs answer '!MSG'.
typedef SPErr (*PSAutomationEntry)(const char* caller, const char* selector, void* message);
constexpr SPErr kSPUnimplementedMessage = static_cast<SPErr>(PSFourCC("!MSG"));

// Filter: selector, FilterRecord* (AboutRecord* for the about selector), data word, result.
typedef void (*PSFilterEntry)(int16_t selector, void* parameters, intptr_t* data, int16_t* result);
// Selection: selector, PISelectionParams*, data word, result.
typedef void (*PSSelectionEntry)(int16_t selector, void* parameters, intptr_t* data, int16_t* result);
// File format: selector, FormatRecord* (AboutRecord* for about), data word, result.
typedef void (*PSFormatEntry)(int16_t selector, void* parameters, intptr_t* data, int16_t* result);
