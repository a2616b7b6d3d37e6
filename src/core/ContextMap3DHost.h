// The 3D view's host over the context: the shader materials' types and the
// chart store, asked as they are at each call.
#pragma once

#include <memory>

#include "map3d/Map3DHost.h"

class Context;

// Null without a context.
std::unique_ptr<Map3DHost> map3DHostOf(Context* context);
