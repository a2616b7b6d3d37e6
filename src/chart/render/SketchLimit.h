// The side limit of a renderer's sketch symbol: a tenth of the smaller screen
// dimension, read once when the renderer is created (0 without a device).
#pragma once

struct ChartLook;

int sketchSideLimit(const ChartLook& look);
