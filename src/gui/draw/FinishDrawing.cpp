#include "gui/draw/FinishDrawing.h"

#include <IVideoDriver.h>

#include <GL/gl.h>

void finishDrawing(irr::video::IVideoDriver* driver) {
    // The engine offers no finish of its own; its OpenGL driver keeps the
    // context current on the drawing thread, which is the one calling here.
    if (driver && driver->getDriverType() == irr::video::EDT_OPENGL) glFinish();
}
