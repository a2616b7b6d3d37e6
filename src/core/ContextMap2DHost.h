// The 2D map's host over the context: its chart store, image loader and the
// tile update prompt's updater, asked as they are at each call.
#pragma once

#include <memory>

#include "map2d/Map2DHost.h"

class Context;

// Null without a context.
std::unique_ptr<Map2DHost> map2DHostOf(Context* context);
