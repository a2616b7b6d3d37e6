// The GLSL texts of the named materials. Texts that serve both OpenGL drivers
// branch on GL_ES; the desktop branches are GLSL 1.10 without a #version line
// (float literals wherever a float is meant). The ES-only texts serve a driver
// this engine build does not have; a validator checks them with the others.
#pragma once

// OpenGL ES 2 replacements of the fixed-function materials.
extern const char* const OGLES2SimpleVS;
extern const char* const OGLES2Solid;
extern const char* const OGLES2VertexAlpha;
extern const char* const OGLES2TransparentAlphaChannel;
extern const char* const OGLES2Alpha;
extern const char* const OGLES2AlphaRef;
// The own-ship and traffic models on OpenGL ES 2.
extern const char* const OGLES2PlaneVS;
extern const char* const OGLES2Plane;
// 3D terrain, both drivers.
extern const char* const OGLES2TerrainVS;
extern const char* const OGLES2Terrain;
// 2D terrain images: the vertex texts per driver, the fragment texts for both.
extern const char* const OGLES2Terrain2DVS;
extern const char* const OGLSimpleVS;
extern const char* const GLSLTerrain2D;
extern const char* const GLSLTerrain2DForRaster;
// Texture colour times vertex colour, both drivers.
extern const char* const VertexAndTextureColorVS;
extern const char* const VertexAndTextureColorFS;

struct ShaderTextEntry {
    const char* name;
    const char* text;
    bool vertex;   // else fragment
    bool es;       // serves OpenGL ES 2 (GLSL ES 1.00)
    bool desktop;  // serves desktop OpenGL (GLSL 1.10)
};

// All sixteen texts, for the validator and the tests.
extern const ShaderTextEntry kShaderTexts[16];
