#include "gui/materials/ShaderTexts.h"

// --- Simple materials (OpenGL ES 2 only) ---------------------------------

const char* const OGLES2SimpleVS = R"(attribute vec3 inVertexPosition;
attribute vec4 inVertexColor;
attribute vec2 inTexCoord0;
uniform mat4 uWVPMatrix;
uniform float uThickness;
uniform vec4 uMaterialAmbient;
varying vec2 vTextureCoord0;
varying vec4 vVertexColor;
void main()
{
    gl_Position = uWVPMatrix * vec4(inVertexPosition, 1.0);
    gl_PointSize = uThickness;
    vTextureCoord0 = inTexCoord0;
    vVertexColor = clamp(inVertexColor.bgra * uMaterialAmbient, 0.0, 1.0);
}
)";

#define QUARVEN_SIMPLE_FS_HEAD \
    "precision mediump float;\n" \
    "uniform sampler2D uTextureUnit0;\n" \
    "varying vec2 vTextureCoord0;\n" \
    "varying vec4 vVertexColor;\n" \
    "void main()\n" \
    "{\n" \
    "    vec4 t = texture2D(uTextureUnit0, vTextureCoord0);\n" \
    "    vec4 c = vVertexColor;\n"

const char* const OGLES2Solid = QUARVEN_SIMPLE_FS_HEAD
    "    gl_FragColor = vec4(c.rgb * t.rgb, 1.0);\n"
    "}\n";

const char* const OGLES2VertexAlpha = QUARVEN_SIMPLE_FS_HEAD
    "    gl_FragColor = c * vec4(t.rgb, 1.0);\n"
    "}\n";

const char* const OGLES2TransparentAlphaChannel = QUARVEN_SIMPLE_FS_HEAD
    "    gl_FragColor = vec4(c.rgb, 1.0) * t;\n"
    "}\n";

const char* const OGLES2Alpha = QUARVEN_SIMPLE_FS_HEAD
    "    vec4 f = c * t;\n"
    "    if (f.a <= 0.5 / 255.0) discard;\n"
    "    gl_FragColor = f;\n"
    "}\n";

const char* const OGLES2AlphaRef = QUARVEN_SIMPLE_FS_HEAD
    "    if (t.a < 0.5) discard;\n"
    "    gl_FragColor = vec4(c.rgb * t.rgb, 1.0);\n"
    "}\n";

#undef QUARVEN_SIMPLE_FS_HEAD

// --- Aircraft (OpenGL ES 2 only) -----------------------------------------

const char* const OGLES2PlaneVS = R"(attribute vec3 inVertexPosition;
attribute vec3 inVertexNormal;
attribute vec4 inVertexColor;
uniform mat4 uWVPMatrix;
uniform mat4 uNMatrix;
uniform float uThickness;
uniform vec4 uMaterialAmbient;
varying vec4 vVertexColor;
varying vec3 Normal;
void main()
{
    gl_Position = uWVPMatrix * vec4(inVertexPosition, 1.0);
    gl_PointSize = uThickness;
    vVertexColor = clamp(inVertexColor.bgra * uMaterialAmbient, 0.0, 1.0);
    Normal = normalize((uNMatrix * vec4(inVertexNormal, 0.0)).xyz);
}
)";

const char* const OGLES2Plane = R"(precision mediump float;
varying vec4 vVertexColor;
varying vec3 Normal;
void main()
{
    vec3 l = normalize(vec3(0.0, 1.0, -1.0));
    float nDotL = max(dot(l, Normal), 0.0);
    gl_FragColor = vec4((0.5 + 0.5 * nDotL) * vVertexColor.rgb, 1.0);
}
)";

// --- 3D terrain (both drivers) -------------------------------------------

const char* const OGLES2TerrainVS = R"(#ifdef GL_ES
attribute vec3 inVertexPosition;
attribute vec3 inVertexNormal;
attribute vec2 inTexCoord0;
#define POSITION vec4(inVertexPosition, 1.0)
#define NORMAL inVertexNormal
#define TEXCOORD0 inTexCoord0
#else
#define POSITION gl_Vertex
#define NORMAL gl_Normal
#define TEXCOORD0 gl_MultiTexCoord0.xy
#endif
uniform mat4 uWVPMatrix;
uniform mat4 uWMatrix;
uniform float uThickness;
uniform vec3 camPos;
varying vec3 vToCamera;
varying vec3 vNormal;
varying float vElevation;
varying vec2 vTextureCoord0;
void main()
{
    vec4 position = POSITION;
    gl_Position = uWVPMatrix * position;
    gl_PointSize = uThickness;
    vec3 w = (uWMatrix * position).xyz;
    vToCamera = normalize(camPos - w);
    vNormal = normalize((uWMatrix * vec4(NORMAL, 0.0)).xyz);
    vElevation = w.y;
    vTextureCoord0 = TEXCOORD0;
}
)";

// The band's width is kept at 1 m or more here, so no height limits that reach
// the program divide by zero.
const char* const OGLES2Terrain = R"(#ifdef GL_ES
precision mediump float;
#endif
uniform float uAltitude;
uniform sampler2D uTextureUnit0;
uniform sampler2D uTextureUnit1;
uniform float uMinH;
uniform float uMaxH;
uniform vec3 lightDir;
varying vec3 vToCamera;
varying vec3 vNormal;
varying float vElevation;
varying vec2 vTextureCoord0;
float gridLine(float x)
{
    float m = min(2.0 * x, 1.0 - 2.0 * (x - 0.5));
    return 1.0 - pow(m, 32.0);
}
void main()
{
    float progress = clamp((vElevation - uMinH) / max(uMaxH - uMinH, 1.0), 0.0, 1.0);
    vec4 color = texture2D(uTextureUnit0, vec2(progress, 0.5));
    float dotL = max(dot(-lightDir, vNormal), 0.0);
    float dotV = max(dot(vToCamera, vNormal), 0.0);
    float brightness = 0.325 + (1.0 - 0.325) * 1.75 * 0.5 * (dotV + dotL);
    if (abs(vElevation) < 0.5) color = vec4(0.0, 0.19608, 0.42353, 1.0);
    float d = uAltitude - vElevation;
    if (d < 183.0) {
        float k = max(d - 30.0, 0.0) / 153.0;
        vec3 warning = (1.0 - k) * vec3(1.0, 0.0, 0.0) + k * vec3(1.0, 1.0, 0.0);
        float k2 = clamp((d - 133.0) / 50.0, 0.2, 1.0);
        color.rgb = k2 * color.rgb + (1.0 - k2) * warning;
    }
    vec2 g = fract(100.0 * vTextureCoord0);
    vec4 detail = texture2D(uTextureUnit1, 4.0 * g);
    float grid = gridLine(g.x) * gridLine(g.y);
    grid = 0.775 + 0.225 * grid;
    detail.rgb = 0.775 + 0.225 * detail.rgb;
    vec3 r = normalize(reflect(lightDir, vNormal));
    float s = 0.1 * pow(max(dot(r, vToCamera), 0.0), 2.0);
    vec3 lightColor = vec3(247.0, 246.0, 166.0) / 255.0;
    vec3 rgb = grid * brightness * color.rgb * detail.rgb + s * lightColor;
    gl_FragColor = vec4(smoothstep(0.0, 1.0, rgb), 1.0);
}
)";

// --- 2D terrain images -----------------------------------------------------

const char* const OGLES2Terrain2DVS = R"(attribute vec3 inVertexPosition;
attribute vec2 inTexCoord0;
uniform mat4 uWVPMatrix;
varying vec2 vTextureCoord0;
void main()
{
    vTextureCoord0 = inTexCoord0;
    gl_Position = uWVPMatrix * vec4(inVertexPosition, 1.0);
}
)";

const char* const OGLSimpleVS = R"(uniform mat4 uWVPMatrix;
varying vec2 vTextureCoord0;
void main()
{
    vTextureCoord0 = gl_MultiTexCoord0.xy;
    gl_Position = uWVPMatrix * gl_Vertex;
}
)";

// The decoding both 2D programs share: height e in units of 255 m from green
// (high byte) and blue (low byte) of the stored height + 12000 m, the normal's
// east component from alpha and its north component from red.
#define QUARVEN_TERRAIN2D_DECODE \
    "#ifdef GL_ES\n" \
    "precision highp float;\n" \
    "#endif\n" \
    "uniform sampler2D uTextureUnit0;\n" \
    "uniform float uAltitude;\n" \
    "uniform vec3 lightDir;\n" \
    "varying vec2 vTextureCoord0;\n" \
    "vec3 warningColor(float d)\n" \
    "{\n" \
    "    float k = max(d - 0.11765, 0.0) / 0.6;\n" \
    "    return (1.0 - k) * vec3(1.0, 0.0, 0.0) + k * vec3(1.0, 1.0, 0.0);\n" \
    "}\n"

#define QUARVEN_TERRAIN2D_MAIN_HEAD \
    "void main()\n" \
    "{\n" \
    "    vec4 c = texture2D(uTextureUnit0, vTextureCoord0);\n" \
    "    float e = 256.0 * c.g + c.b - 47.059;\n" \
    "    float nx = 2.0 * (c.a - 0.5);\n" \
    "    float nz = 2.0 * (c.r - 0.5);\n" \
    "    vec3 n = normalize(vec3(nx, sqrt(max(1.0 - nx * nx - nz * nz, 0.0)), nz));\n" \
    "    float d = max(uAltitude - e, 0.0);\n"

// The ramp is read with the position clamped to its ends, so heights outside
// the band draw in the ramp's end colours whatever its addressing mode, and a
// band narrower than 1 m divides by 1 m (in units of 255 m).
const char* const GLSLTerrain2D = QUARVEN_TERRAIN2D_DECODE
    "uniform sampler2D uTextureUnit1;\n"
    "uniform float uMinH;\n"
    "uniform float uMaxH;\n"
    "uniform float normalAlpha;\n"
    "uniform float warnAlpha;\n"
    "uniform vec3 uWaterColor;\n"
    "uniform vec3 uMinColor;\n"
    "uniform float uAmbient;\n"
    "uniform float uAmbientWarnings;\n"
    QUARVEN_TERRAIN2D_MAIN_HEAD
    "#ifdef GL_ES\n"
    "    bool water = abs(255.0 * c.g - 46.0) <= 0.5 && abs(255.0 * c.b - 224.0) <= 0.5;\n"
    "#else\n"
    "    bool water = abs(e) < 0.002;\n"
    "#endif\n"
    "    if (water) {\n"
    "        gl_FragColor = vec4(uWaterColor, normalAlpha);\n"
    "        return;\n"
    "    }\n"
    "    float progress = clamp((e - uMinH) / max(uMaxH - uMinH, 1.0 / 255.0), 0.0, 1.0);\n"
    "    vec4 color = texture2D(uTextureUnit1, vec2(progress, 0.5));\n"
    "    color.a = normalAlpha;\n"
    "    float cosL = max(dot(-lightDir, n), 0.0);\n"
    "    float brightness = uAmbient + (1.0 - uAmbient) * cosL;\n"
    "    vec3 floorColor = (0.8 + 0.2 * brightness) * uMinColor;\n"
    "    if (d < 0.71765) {\n"
    "        float k2 = clamp((d - 0.52157) / 0.19608, 0.2, 1.0);\n"
    "        color = k2 * color + (1.0 - k2) * vec4(warningColor(d), warnAlpha);\n"
    "        brightness = uAmbientWarnings + (1.0 - uAmbientWarnings) * cosL;\n"
    "        floorColor = vec3(0.0);\n"
    "    }\n"
    "    vec3 rgb = smoothstep(0.0, 1.0, color.rgb * brightness);\n"
    "    rgb = rgb * brightness;\n"
    "    rgb = floorColor + (1.0 - floorColor) * rgb;\n"
    "    gl_FragColor = vec4(rgb, color.a);\n"
    "}\n";

// A light straight down has no direction in the ground plane: no hill shade then.
const char* const GLSLTerrain2DForRaster = QUARVEN_TERRAIN2D_DECODE
    QUARVEN_TERRAIN2D_MAIN_HEAD
    "    vec3 ground = vec3(lightDir.x, 0.0, lightDir.z);\n"
    "    float groundLength = length(ground);\n"
    "    float cosL = groundLength > 0.0 ? max(dot(-ground / groundLength, n), 0.0) : 0.0;\n"
    "    vec4 color = vec4(cosL, cosL, cosL, cosL);\n"
    "    if (d < 0.71765) {\n"
    "        float cosT = max(dot(-lightDir, n), 0.0);\n"
    "        color = vec4(smoothstep(0.0, 1.0, cosT * warningColor(d)), 0.5);\n"
    "    }\n"
    "    gl_FragColor = color;\n"
    "}\n";

#undef QUARVEN_TERRAIN2D_MAIN_HEAD
#undef QUARVEN_TERRAIN2D_DECODE

// --- Vertex and texture colour (both drivers) ------------------------------

const char* const VertexAndTextureColorVS = R"(#ifdef GL_ES
attribute vec3 inVertexPosition;
attribute vec4 inVertexColor;
attribute vec2 inTexCoord0;
varying vec4 vVertexColor;
#endif
uniform mat4 uWVPMatrix;
varying vec2 vTextureCoord0;
void main()
{
#ifdef GL_ES
    vTextureCoord0 = inTexCoord0;
    gl_Position = uWVPMatrix * vec4(inVertexPosition, 1.0);
    vVertexColor = clamp(inVertexColor.bgra, 0.0, 1.0);
#else
    vTextureCoord0 = gl_MultiTexCoord0.xy;
    gl_Position = uWVPMatrix * gl_Vertex;
    gl_FrontColor = gl_Color;
    gl_BackColor = gl_Color;
#endif
}
)";

const char* const VertexAndTextureColorFS = R"(#ifdef GL_ES
precision mediump float;
varying vec4 vVertexColor;
#define VCOLOR vVertexColor
#else
#define VCOLOR gl_Color
#endif
uniform sampler2D uTextureUnit0;
varying vec2 vTextureCoord0;
void main()
{
    gl_FragColor = VCOLOR * texture2D(uTextureUnit0, vTextureCoord0);
}
)";

const ShaderTextEntry kShaderTexts[16] = {
    {"OGLES2SimpleVS", OGLES2SimpleVS, true, true, false},
    {"OGLES2Solid", OGLES2Solid, false, true, false},
    {"OGLES2VertexAlpha", OGLES2VertexAlpha, false, true, false},
    {"OGLES2TransparentAlphaChannel", OGLES2TransparentAlphaChannel, false, true, false},
    {"OGLES2Alpha", OGLES2Alpha, false, true, false},
    {"OGLES2AlphaRef", OGLES2AlphaRef, false, true, false},
    {"OGLES2PlaneVS", OGLES2PlaneVS, true, true, false},
    {"OGLES2Plane", OGLES2Plane, false, true, false},
    {"OGLES2TerrainVS", OGLES2TerrainVS, true, true, true},
    {"OGLES2Terrain", OGLES2Terrain, false, true, true},
    {"OGLES2Terrain2DVS", OGLES2Terrain2DVS, true, true, false},
    {"OGLSimpleVS", OGLSimpleVS, true, false, true},
    {"GLSLTerrain2D", GLSLTerrain2D, false, true, true},
    {"GLSLTerrain2DForRaster", GLSLTerrain2DForRaster, false, true, true},
    {"VertexAndTextureColorVS", VertexAndTextureColorVS, true, true, true},
    {"VertexAndTextureColorFS", VertexAndTextureColorFS, false, true, true},
};
