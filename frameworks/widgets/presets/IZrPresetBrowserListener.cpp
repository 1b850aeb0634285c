/*
 * Defines the defaulted destructors of both interfaces out of line.
 */
#include <ZRWidgets/IZrPresetBrowser.h>
#include <ZRWidgets/IZrPresetBrowserListener.h>

IZrPresetBrowserListener::~IZrPresetBrowserListener() = default;

IZrPresetBrowser::~IZrPresetBrowser() = default;
