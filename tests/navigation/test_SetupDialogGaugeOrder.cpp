// The procedures dialog shows the compass left of the attitude indicator; the
// approach and intercept set-up dialogs, which it opens, swapped them, so the
// two gauges changed places from one dialog to the next.
#include "navigation/ProceduresDialog.h"
#include "util/IniFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// The left edge (a fraction of the width) of the layout file's rectangle with that Id.
double leftOf(const std::string& file, const std::string& id) {
    const IniFile layout(std::string(QUARVEN_SOURCE_DIR) + "/media/GUI/" + file);
    const int count = std::atoi(layout.get("", "EleCount").c_str());
    for (int i = 0; i < count; ++i) {
        const std::string section = "E" + std::to_string(i);
        if (layout.get(section, "Id") == id) return std::atof(layout.get(section, "Rect").c_str());
    }
    ADD_FAILURE() << file << " has no " << id;
    return -1.0;
}

}  // namespace

TEST(SetupDialogGaugeOrder, EveryDialogShowsTheCompassLeftOfTheAttitudeAsTheProceduresDialogDoes) {
    for (int width : {1280, 720})
        EXPECT_LT(ProceduresDialog::compassOverlayRect(width).UpperLeftCorner.X,
                  ProceduresDialog::attitudeOverlayRect(width).UpperLeftCorner.X);
    const struct {
        const char* file;
        const char* compass;
        const char* attitude;
    } dialogs[] = {{"approach.gui", "scompass", "sattitude"},
                   {"approach_portrait.gui", "scompass", "sattitude"},
                   {"intercept.gui", "compPort", "attPort"},
                   {"intercept_portrait.gui", "compPort", "attPort"}};
    for (const auto& d : dialogs) EXPECT_LT(leftOf(d.file, d.compass), leftOf(d.file, d.attitude)) << d.file;
}
