// The one step that turns a pair of GLSL texts into an engine material type,
// shared by every part of the program that compiles its own programs. A
// program the engine refuses (compile or link error, or a driver without
// shaders) gives the caller's base type, never the engine's -1: a material
// type of -1 selects no renderer, and the drawing would vanish.
#pragma once

#include <EMaterialTypes.h>
#include <IShaderConstantSetCallBack.h>

#include <functional>
#include <string>

namespace irr {
class IrrlichtDevice;
}

// Receives one line of diagnostics (no trailing newline).
using ShaderLogSink = std::function<void(const std::string& line)>;

// Writes a line to standard error: the sink when the caller has no log of its own.
void logShaderToStderr(const std::string& line);

struct ShaderMaterialRequest {
    const char* name = "";            // what the log calls the material
    const char* vertexProgram = nullptr;
    const char* fragmentProgram = nullptr;
    irr::video::IShaderConstantSetCallBack* callback = nullptr;
    irr::video::E_MATERIAL_TYPE baseType = irr::video::EMT_SOLID;
};

// Compiles and links the request's programs on the device's driver. On success
// returns the new material type; otherwise logs "<name>: <reason>" with the
// engine's own messages of the failed build and returns the base type.
irr::video::E_MATERIAL_TYPE addShaderMaterialOrBase(irr::IrrlichtDevice* device, const ShaderMaterialRequest& request,
                                                    const ShaderLogSink& log = logShaderToStderr);
