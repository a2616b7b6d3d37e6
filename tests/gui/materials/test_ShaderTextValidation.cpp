// Every shader text through the reference GLSL compiler: those of the OpenGL ES 2
// driver (all but the desktop-only OGLSimpleVS) as GLSL ES 1.00, the dialect this
// machine cannot run, and the desktop ones as GLSL 1.10 and 1.20. The texts carry no #version line;
// the copies handed to the validator get one, which also sets GL_ES for 1.00.
#include "gui/materials/ShaderTexts.h"
#include "support/CommandOutput.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The validator's verdict: empty when the text compiles, else its messages.
std::string validate(const TempDir& dir, const ShaderTextEntry& e, const char* version) {
    const std::string file = dir.write(std::string(e.name) + "-" + version + (e.vertex ? ".vert" : ".frag"),
                                       std::string("#version ") + version + "\n" + e.text);
    const std::string out = commandOutput("glslangValidator '" + file + "' 2>&1; echo \"exit=$?\"");
    return out.find("exit=0") != std::string::npos ? std::string() : out;
}

}  // namespace

TEST(ShaderTextValidation, EveryTextCompilesInEachDialectItServes) {
    ASSERT_NE(commandOutput("command -v glslangValidator"), "")
        << "glslangValidator missing: scripts/install-deps.sh installs glslang-tools";
    TempDir dir;
    for (const ShaderTextEntry& e : kShaderTexts) {
        if (e.es) {
            EXPECT_EQ(validate(dir, e, "100"), "") << e.name << " as GLSL ES 1.00";
        }
        if (!e.desktop) continue;
        EXPECT_EQ(validate(dir, e, "110"), "") << e.name << " as GLSL 1.10";
        EXPECT_EQ(validate(dir, e, "120"), "") << e.name << " as GLSL 1.20";
    }
}

// The validator itself catches the faults the texts must avoid.
TEST(ShaderTextValidation, ValidatorRejectsWhatTheDesktopDriverWouldRefuse) {
    TempDir dir;
    const ShaderTextEntry intToFloat{"intToFloat", "void main() { float x = 1; gl_FragColor = vec4(x); }\n", false, false,
                                      true};
    const ShaderTextEntry noPrecision{"noPrecision", "varying vec2 v;\nvoid main() { gl_FragColor = vec4(v, 0.0, 1.0); }\n",
                                      false, true, false};
    EXPECT_NE(validate(dir, intToFloat, "110"), "");
    EXPECT_NE(validate(dir, noPrecision, "100"), "");
}
