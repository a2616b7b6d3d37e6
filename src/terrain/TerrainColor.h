// Terrain colours without a shader: one colour for a terrain height, from
// green lowland through brown to light grey, water at sea level, and the
// cockpit's terrain warning band near a reference altitude: red within 30 m
// below the aircraft (and wherever terrain reaches above it), shading to
// yellow over the rest of the 183 m band. Pure; safe on any thread.
#pragma once

#include <irrlicht/SColor.h>

constexpr float kTerrainWarningBand = 183.0f; // metres below the reference altitude
constexpr float kTerrainWarningRed = 30.0f;   // metres: red at this clearance and below

// a: reference altitude, h: terrain height, m: middle height, M: highest
// height, all metres. With `warningColours` the band applies where
// a - h <= 183; without it a muted band applies where |a - h| <= 183 only
// when the terrain shader is not supported. With both `warningColours` and
// `overlay` only the band (alpha 192) and the sea (alpha 128) are visible.
// Degenerate input (NaN, m == M off sea level, non-finite limits) gives black
// with the alpha of the rules, never a wrapped or undefined component.
irr::video::SColor calcTerrainColor(float a, float h, float m, float M, bool warningColours, bool overlay,
                                    bool shaderSupported);
// As above with the terrain manager's shader support (false before a running
// manager has looked at the driver).
irr::video::SColor calcTerrainColor(float a, float h, float m, float M, bool warningColours, bool overlay);

// Set once by the running terrain manager's constructor.
void setTerrainShaderSupported(bool supported);
bool isTerrainShaderSupported();
