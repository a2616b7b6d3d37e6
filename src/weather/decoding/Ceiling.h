// Cloud cover of a layer, from clear to overcast.
#pragma once

#include <cstdint>

namespace Ceiling {
enum Type : int32_t { CLEAR = 0, FEW = 1, SCATTERED = 2, BROKEN = 3, OVERCAST = 4, NONE = 5 };
} // namespace Ceiling
