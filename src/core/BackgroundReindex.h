// The start-up step that takes in changed background chart folders before
// the chart store loads them.
#pragma once

class Context;

// Re-indexes every "Images/<vendor>_Backgrounds/" folder marked dirty behind
// the progress page (nothing is shown when none is).
void reindexBackgroundsAtStart(Context* context);
