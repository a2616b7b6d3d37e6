#include "gui/materials/MaterialManager.h"

#include "gui/draw/ShaderMaterialBuild.h"
#include "gui/materials/OGLES2TerrainCB.h"
#include "gui/materials/ShaderTexts.h"
#include "support/EngineFixtures.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace irr;
using video::E_MATERIAL_TYPE;

namespace {

const char* const kAllNames[] = {"Solid",   "VertexAlpha", "TextureAlpha", "Alpha", "AlphaRef", "Aircraft",
                                 "Terrain", "Terrain2D",   "Terrain2DForRasterChart", "VertexAndTextureColor"};

struct LogLines {
    std::vector<std::string> lines;
    ShaderLogSink sink() {
        return [this](const std::string& line) { lines.push_back(line); };
    }
};

}  // namespace

class MaterialManagerNullTest : public NullDeviceTest {};

// The "other drivers" column: fixed-function types only, every callback null.
TEST_F(MaterialManagerNullTest, OtherDriverGetsTheFixedFunctionColumnAndNoCallbacks) {
    LogLines log;
    MaterialManager manager(device, log.sink());
    struct Case {
        const char* name;
        E_MATERIAL_TYPE type;
    };
    const Case table[] = {
        {"Solid", video::EMT_SOLID},
        {"VertexAlpha", video::EMT_TRANSPARENT_VERTEX_ALPHA},
        {"TextureAlpha", video::EMT_TRANSPARENT_ALPHA_CHANNEL},
        {"Alpha", video::EMT_TRANSPARENT_ALPHA_CHANNEL},
        {"AlphaRef", video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF},
        {"Aircraft", video::EMT_SOLID},
        {"Terrain", video::EMT_SOLID},
        {"Terrain2D", video::EMT_SOLID},
        {"Terrain2DForRasterChart", video::EMT_SOLID},
        {"VertexAndTextureColor", video::EMT_TRANSPARENT_ALPHA_CHANNEL},
        // Not in the table, compared byte by byte.
        {"", video::EMT_SOLID},
        {"solid", video::EMT_SOLID},
        {"alpha", video::EMT_SOLID},
        {"Terrain ", video::EMT_SOLID},
        {"Unknown", video::EMT_SOLID},
    };
    for (const Case& c : table) EXPECT_EQ(manager.getMaterialType(c.name), c.type) << '"' << c.name << '"';
    EXPECT_EQ(manager.simpleCB, nullptr);
    EXPECT_EQ(manager.planeCB, nullptr);
    EXPECT_EQ(manager.vertexAndTextureColorCB, nullptr);
    EXPECT_EQ(manager.terrainCB, nullptr);
    EXPECT_EQ(manager.terrain2DCB, nullptr);
    EXPECT_EQ(manager.terrain2DForRasterChartCB, nullptr);
    // A driver without shaders is not a failure: nothing to report.
    EXPECT_TRUE(log.lines.empty());
}

// Every text the materials use is one of the sixteen the validator checks.
TEST(ShaderTextTable, ListsSixteenDistinctTextsOnceEach) {
    std::set<std::string> names;
    std::set<const char*> texts;
    for (const ShaderTextEntry& e : kShaderTexts) {
        names.insert(e.name);
        texts.insert(e.text);
        ASSERT_NE(e.text, nullptr) << e.name;
        EXPECT_NE(std::string(e.text).find("void main()"), std::string::npos) << e.name;
        // The desktop texts compile as GLSL 1.10 without #version.
        EXPECT_EQ(std::string(e.text).find("#version"), std::string::npos) << e.name;
    }
    EXPECT_EQ(names.size(), 16u);
    EXPECT_EQ(texts.size(), 16u);
}

class MaterialManagerGLTest : public GLDeviceTest {};

TEST_F(MaterialManagerGLTest, DesktopSetCompilesFourNewTypesAndKeepsTheFixedFunctionRest) {
    LogLines log;
    const u32 before = driver->getMaterialRendererCount();
    MaterialManager manager(device, log.sink());
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    EXPECT_EQ(driver->getMaterialRendererCount(), before + 4);

    std::set<s32> shaderTypes;
    for (const char* name : {"Terrain", "Terrain2D", "Terrain2DForRasterChart", "VertexAndTextureColor"}) {
        const s32 type = manager.getMaterialType(name);
        EXPECT_GE(type, static_cast<s32>(before)) << name;
        shaderTypes.insert(type);
        video::IMaterialRenderer* renderer = driver->getMaterialRenderer(static_cast<u32>(type));
        ASSERT_NE(renderer, nullptr) << name;
        // The terrain is opaque, so that the rasterizer tests depth before it
        // shades; the other three blend (their base is the alpha-channel material).
        EXPECT_EQ(renderer->isTransparent(), std::string(name) != "Terrain") << name;
    }
    EXPECT_EQ(shaderTypes.size(), 4u);
    EXPECT_EQ(manager.getMaterialType("Solid"), video::EMT_SOLID);
    EXPECT_EQ(manager.getMaterialType("VertexAlpha"), video::EMT_TRANSPARENT_VERTEX_ALPHA);
    EXPECT_EQ(manager.getMaterialType("TextureAlpha"), video::EMT_TRANSPARENT_ALPHA_CHANNEL);
    EXPECT_EQ(manager.getMaterialType("Alpha"), video::EMT_TRANSPARENT_ALPHA_CHANNEL);
    EXPECT_EQ(manager.getMaterialType("AlphaRef"), video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF);
    EXPECT_EQ(manager.getMaterialType("Aircraft"), video::EMT_SOLID);
    EXPECT_EQ(manager.getMaterialType("solid"), video::EMT_SOLID);

    EXPECT_EQ(manager.simpleCB, nullptr);
    EXPECT_EQ(manager.planeCB, nullptr);
    EXPECT_NE(manager.terrainCB, nullptr);
    EXPECT_NE(manager.terrain2DCB, nullptr);
    EXPECT_NE(manager.terrain2DForRasterChartCB, nullptr);
    EXPECT_NE(manager.terrain2DCB, manager.terrain2DForRasterChartCB);
    EXPECT_NE(manager.vertexAndTextureColorCB, nullptr);
}

// A program the engine refuses keeps the base type (never -1, which selects no
// renderer) and the log names the material with the compiler's own message.
TEST_F(MaterialManagerGLTest, RefusedProgramFallsBackToItsBaseTypeAndLogsNameAndEngineMessage) {
    struct Case {
        const char* what;
        const char* vertex;
        const char* fragment;
        E_MATERIAL_TYPE base;
    };
    const Case cases[] = {
        {"fragment syntax", OGLSimpleVS, "void main() { gl_FragColor = vec4(1.0) }\n", video::EMT_TRANSPARENT_ALPHA_CHANNEL},
        // GLSL 1.10 has no implicit int to float: the mistake the desktop texts avoid.
        {"int literal", OGLSimpleVS, "void main() { float x = 1; gl_FragColor = vec4(x); }\n", video::EMT_SOLID},
        {"vertex syntax", "void main() { gl_Position = ; }\n", GLSLTerrain2D, video::EMT_TRANSPARENT_VERTEX_ALPHA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogLines log;
        OGLES2TerrainCB* callback = new OGLES2TerrainCB();
        ShaderMaterialRequest request;
        request.name = "BrokenTest";
        request.vertexProgram = c.vertex;
        request.fragmentProgram = c.fragment;
        request.callback = callback;
        request.baseType = c.base;
        const u32 before = driver->getMaterialRendererCount();
        EXPECT_EQ(addShaderMaterialOrBase(device, request, log.sink()), c.base);
        callback->drop();
        EXPECT_EQ(driver->getMaterialRendererCount(), before);
        ASSERT_EQ(log.lines.size(), 1u);
        const std::string& line = log.lines[0];
        EXPECT_EQ(line.rfind("BrokenTest: ", 0), 0u) << line;
        // Mesa's compiler message names an error; the engine's text alone would not.
        EXPECT_NE(line.find("rror"), std::string::npos) << line;
    }
    // The device's own event receiver is back in place.
    EXPECT_EQ(device->getEventReceiver(), nullptr);
}
