#include "base/random.h"

#include <cmath>
#include <numbers>

// u1 in (0, 1] and u2 in [0, 1) from 31-bit draws: sqrt(-2 ln u1) is the radius of a point of the
// two-dimensional standard normal, 2 pi u2 its angle, and the cosine its x coordinate.
double drawGaussian(Random& random)
{
    constexpr double Scale = 2147483648.0; // 2^31, one more than the largest draw
    double u1 = (nextRandom(random) + 1.0) / Scale;
    double u2 = nextRandom(random) / Scale;
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
}
