#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

// Starts the raw engine with the camera files "cameras.xml" and "camera_spec.jsn" of
// `folder`. The photo readers reach the engine through their own run-time binding, which
// starts it only once it has been told the files; both are told here, so a raw photo
// opened later develops with the same cameras the start-up log names. 0, or the engine's
// refusal (logged).
int32_t KLInitializeRawEngine(const QString& folder);

// Where the camera files are looked for, most preferred first: the user's data folder and
// the system's (files put there replace the shipped ones), then the program's own resources
// folder ("share/corvane" of its install folder, in the build tree as after an install),
// where the program ships them.
QStringList KLCameraFileFolders(const QString& productKey);
// The first of `folders` that holds both camera files; empty when none does.
QString KLFindCameraFiles(const QStringList& folders);
