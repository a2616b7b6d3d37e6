// Waits until the video driver has carried out every drawing call made so far.
// A driver may only queue a draw call and do its work later (a software
// rasteriser bins draws and fills a whole scene at once, inside whichever
// call or target switch comes next), so a clock read right after a call does
// not show what the call cost; read after this, it does. Drivers that draw at
// once (the null driver) have nothing to wait for.
#pragma once

namespace irr::video {
class IVideoDriver;
}

void finishDrawing(irr::video::IVideoDriver* driver);
