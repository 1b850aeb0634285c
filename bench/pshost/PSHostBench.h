// What the pshost-run benchmarks share: running a program to its end with its wall-clock
// time and peak memory, and the layered photo-like document they open.
#pragma once

#include <PSEmulator/PSEmuDocument.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace pshostbench {

// Runs the program (arguments[0], a full path) to its end, its standard output thrown away:
// wall-clock seconds and the child's peak resident size; false when it did not run or did
// not exit with 0.
inline bool Run(const std::vector<std::string>& arguments, double& seconds, long& peakKiB) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) return false;
  seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  peakKiB = usage.ru_maxrss;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A photo-like 16-bit plane (host range 0..32768): smooth gradients, some texture and noise.
inline PSEmuPlane Photo(const PSEmuContent& content, int layer, int channel) {
  PSEmuPlane plane = content.BlankPlane();
  uint32_t seed = static_cast<uint32_t>(layer * 7919 + channel * 104729 + 1);
  for (int32_t y = 0; y < content.height; ++y)
    for (int32_t x = 0; x < content.width; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const double u = x / double(content.width), v = y / double(content.height);
      double value = 0.5 + 0.3 * std::sin(6.0 * u + 2.0 * layer + channel) * std::cos(4.0 * v - channel) +
                     0.1 * std::sin(60.0 * u * v + layer) + ((seed >> 24) / 255.0 - 0.5) * 0.02;
      value = std::clamp(value, 0.0, 1.0);
      const uint16_t sample = static_cast<uint16_t>(std::lround(value * 32768.0));
      std::memcpy(&plane.bytes[(static_cast<size_t>(y) * content.width + x) * 2], &sample, 2);
    }
  return plane;
}

// A 16-bit RGB document of a background and two layers; the upper one is opaque only inside
// an ellipse.
inline PSEmuContent LayeredDocument(int32_t width, int32_t height) {
  PSEmuContent content;
  content.width = width;
  content.height = height;
  content.mode = 11;
  content.colourPlanes = 3;
  content.hResolution = content.vResolution = 300.0;
  PSEmuLayer background;
  background.id = 1;
  background.name = u"Background";
  background.background = true;
  for (int c = 0; c < 3; ++c) background.colour.push_back(Photo(content, 0, c));
  content.layers.push_back(std::move(background));
  for (int l = 1; l <= 2; ++l) {
    PSEmuLayer layer = content.NewLayer(l == 1 ? u"Middle" : u"Top");
    layer.colour.clear();
    for (int c = 0; c < 3; ++c) layer.colour.push_back(Photo(content, l, c));
    layer.transparency = content.FullPlane();
    if (l == 2) {
      for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
          const double dx = (x - width / 2.0) / (width / 3.0), dy = (y - height / 2.0) / (height / 3.0);
          if (dx * dx + dy * dy > 1.0) std::memset(&layer.transparency.bytes[(static_cast<size_t>(y) * width + x) * 2], 0, 2);
        }
    }
    content.layers.push_back(std::move(layer));
  }
  content.targetIDs = {content.layers.back().id};
  return content;
}

}  // namespace pshostbench
