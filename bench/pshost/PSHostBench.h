// What the pshost-run benchmarks share: their arguments, running a program to its end with
// its wall-clock time and peak memory, rounds of ours and ImageMagick's in turn, and the
// layered photo-like document they open.
#pragma once

#include "BenchSupport.h"

#include <PSEmulator/PSEmuDocument.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace pshostbench {

struct Options {
  int repeats = 3;
  std::string folder = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
  std::string convert = "/usr/bin/convert";
  int32_t width = 0, height = 0;  // taken only when `sized`
};

// --repeats N, --folder F, --convert PATH and, when `sized`, --width W and --height H: false
// (after the usage on the error output) for anything else.
inline bool Parse(int argc, char** argv, const char* usage, bool sized, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (i + 1 >= argc) {
      std::fputs(usage, stderr);
      return false;
    }
    const std::string value = argv[++i];
    if (name == "--repeats") options.repeats = std::max(1, std::atoi(value.c_str()));
    else if (name == "--folder") options.folder = value;
    else if (name == "--convert") options.convert = value;
    else if (sized && name == "--width") options.width = std::clamp(std::atoi(value.c_str()), 16, 30000);
    else if (sized && name == "--height") options.height = std::clamp(std::atoi(value.c_str()), 16, 30000);
    else {
      std::fputs(usage, stderr);
      return false;
    }
  }
  return true;
}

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

// Runs `work` in a child process of its own and gives its exit status (1 when the child
// could not be made or did not exit). A program the bench starts reports as its peak
// resident size at least the bench's own peak when it was started (the kernel carries a
// process's peak over fork and exec), so work that holds a large document (making an input,
// reading a result back) is done in such a child, which takes its peak with it when it
// ends. Called while the bench runs no threads of its own: the work's threads are the
// child's.
inline int InChild(const std::function<int()>& work) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return 1;
  if (child == 0) {
    const int status = work();
    std::fflush(nullptr);
    _exit(status);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return 1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

struct Figures {
  double seconds = 1e30;  // the best round's
  long peakKiB = 0;       // the largest of the rounds
  bool ok = true;         // every round ended with 0
};

// `repeats` rounds, each running ours once and then the peer once (when there is one), so
// that a change in the machine's load meets both sides of a round alike.
struct Rounds {
  Figures ours, peer;
  bench::Alternated times;
};
inline Rounds RunInTurn(int repeats, const std::vector<std::string>& ours, const std::vector<std::string>& peer) {
  Rounds rounds;
  const auto run = [](const std::vector<std::string>& arguments, Figures& figures) {
    double seconds = 0;
    long peak = 0;
    figures.ok = Run(arguments, seconds, peak) && figures.ok;
    figures.seconds = std::min(figures.seconds, seconds);
    figures.peakKiB = std::max(figures.peakKiB, peak);
    return seconds;
  };
  for (int r = 0; r < repeats; ++r) {
    const double oursSeconds = run(ours, rounds.ours);
    if (!peer.empty()) rounds.times.add(oursSeconds, run(peer, rounds.peer));
  }
  return rounds;
}

// The figures of both sides, the rounds and the ratio of the peaks under `title`; `made`
// tells whether ours made what it should (`failure` says otherwise). The exit status: 0 when
// every run succeeded and ours made its result.
inline int Report(const Rounds& rounds, const std::string& title, const char* ours, const char* peer, bool made,
                  const char* failure, const std::string& convert, bool havePeer) {
  std::printf("%s; %zu rounds, %ld processors\n", title.c_str(), havePeer ? rounds.times.ratios.size() : 0,
              sysconf(_SC_NPROCESSORS_ONLN));
  std::printf("  %-28s: %7.2f s  peak %6.0f MB%s\n", ours, rounds.ours.seconds, rounds.ours.peakKiB / 1024.0,
              rounds.ours.ok && made ? "" : failure);
  if (!havePeer) {
    std::printf("  %-28s: not found at %s\n", "ImageMagick", convert.c_str());
    return rounds.ours.ok && made ? 0 : 1;
  }
  std::printf("  %-28s: %7.2f s  peak %6.0f MB%s\n", peer, rounds.peer.seconds, rounds.peer.peakKiB / 1024.0,
              rounds.peer.ok ? "" : "  (FAILED)");
  rounds.times.print("  pshost-run / convert");
  std::printf("  pshost-run / convert peak memory %.3g\n",
              rounds.peer.peakKiB > 0 ? double(rounds.ours.peakKiB) / double(rounds.peer.peakKiB) : 0.0);
  std::printf("  load average %.1f\n", bench::LoadAverage());
  return rounds.ours.ok && made && rounds.peer.ok ? 0 : 1;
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
