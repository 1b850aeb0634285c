// The abstract root of the engine's partitioners, which cut a rectangle into a grid.
#pragma once

class Partitioner {
 public:
  virtual ~Partitioner() = default;
};
