#pragma once
#include <climits>
#include <cmath>

namespace Quarel {

// Truncates toward zero like a cast, but a value from a file can be anything:
// out-of-range values clamp to the int range and NaN gives 0 (a plain cast
// is undefined for both).
inline int TruncateToInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace Quarel
