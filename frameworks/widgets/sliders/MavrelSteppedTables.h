// The kit's standard stepped tables. Each is finer where small changes matter (around
// zero for the signed ranges, at the low end for the others), so the same slider width
// gives precise control there and still reaches the ends.
#pragma once

#include <vector>

namespace MavrelSteppedTables {

std::vector<int> minus100ToPlus100();  // -100 .. 100: steps of 5, 2, 1 towards zero
std::vector<int> minus400ToPlus400();  // -400 .. 400: steps of 10 beyond ±100, then as above
std::vector<int> zeroTo100();          // 0 .. 100 by 1
std::vector<int> zeroTo200();          // 0 .. 100 by 1, then to 200 by 2
std::vector<int> zeroTo64();           // 0 .. 64 by 1
std::vector<double> point1To60();      // 0.1 .. 1 by 0.1, 1 .. 10 by 0.5, 10 .. 60 by 1
std::vector<int> brushSizes();         // the 32 brush sizes, 1 .. 1000 pixels

}  // namespace MavrelSteppedTables
