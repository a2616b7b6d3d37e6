// The plain colours the instruments draw with, defined once for all of them.
#pragma once

#include <SColor.h>

namespace instrument_colours {
inline const irr::video::SColor kWhite(255, 255, 255, 255);
inline const irr::video::SColor kBlack(255, 0, 0, 0);
}  // namespace instrument_colours
