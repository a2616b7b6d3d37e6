// The engine indications' settings-form descriptors, read back by the forms'
// own descriptor reader: every row's key, label, default or options and type.
#include "InstrumentTestSupport.h"

#include "panels/menu/IniEditor.h"
#include "sensors/AnalogSensorIndication.h"
#include "sensors/CounterSensorIndication.h"
#include "sensors/ThermocoupleSensorIndication.h"

#include <vector>

namespace {
struct Row {
    std::string key;
    std::wstring label;
    std::string preset;  // default value, or the option list of ONE_OF
    CommonIniEditor::ValueType type;
};

std::vector<Row> commonRows() {
    const std::string grid = "1;2;3;4;5;6;7;8;9;10";
    std::vector<Row> rows = {
        {"enabled", L"Enabled", "0", CommonIniEditor::BOOLEAN},
        {"name", L"Name", "", CommonIniEditor::STRING},
        {"style", L"Style:", "round;horizontal;vertical;text", CommonIniEditor::ONE_OF},
        {"loc.UL.X", L"Grid Location Horizontal Start", grid, CommonIniEditor::ONE_OF},
        {"loc.UL.Y", L"Grid Location Vertical Start", grid, CommonIniEditor::ONE_OF},
        {"loc.LR.X", L"Grid Location Horizontal End", grid, CommonIniEditor::ONE_OF},
        {"loc.LR.Y", L"Grid Location Vertical End", grid, CommonIniEditor::ONE_OF},
        {"limits.minimum", L"Minimum Value:", "0", CommonIniEditor::DOUBLE},
    };
    const struct {
        const char* prefix;
        const wchar_t* name;
    } arcs[] = {{"green", L"Green"}, {"firstYellow", L"First Yellow"}, {"secondYellow", L"Second Yellow"},
                {"firstRed", L"First Red"}, {"secondRed", L"Second Red"}};
    for (const auto& arc : arcs) {
        const std::string p = arc.prefix;
        const std::wstring n = arc.name;
        rows.push_back({p + ".start", n + L" Arc Start:", "", CommonIniEditor::DOUBLE});
        rows.push_back({p + ".end", n + L" Arc End:", "", CommonIniEditor::DOUBLE});
        rows.push_back({p + ".used", L"Enable " + n + L" Arc", "0", CommonIniEditor::BOOLEAN});
    }
    rows.push_back({"limits.maximum", L"Maximum Value", "", CommonIniEditor::DOUBLE});
    return rows;
}
}  // namespace

class EngineDescriptorTest : public NullInstrumentTest {
protected:
    void expectRows(const IEngineSensorIndication& indication, const std::vector<Row>& rows) {
        IniEditor form(context->panelEnvironment(), "S", indication.getIniEditorDefinition(), nullptr);
        ASSERT_EQ(form.getRowCount(), static_cast<int>(rows.size())) << indication.getIniName();
        for (size_t i = 0; i < rows.size(); ++i) {
            const int r = static_cast<int>(i);
            EXPECT_EQ(form.getKey(r), rows[i].key) << i;
            EXPECT_EQ(form.getLabel(r), rows[i].label) << i;
            EXPECT_EQ(form.getDefault(r), rows[i].preset) << i;
            EXPECT_EQ(form.getType(r), rows[i].type) << i;
        }
    }
};

TEST_F(EngineDescriptorTest, TheThreeKindsRowByRow) {
    expectRows(ThermocoupleSensorIndication(0), commonRows());

    std::vector<Row> counter = commonRows();
    counter.push_back({"ticksPerRevolution", L"Ticks per Revolution:", "1", CommonIniEditor::DOUBLE});
    expectRows(CounterSensorIndication(1), counter);

    std::vector<Row> analog = commonRows();
    analog.push_back({"type", L"Quantity", "resistance;voltage;voltage (fine);current", CommonIniEditor::ONE_OF});
    for (int i = 0; i < 10; ++i) {
        const std::string c = "C" + std::to_string(i);
        const std::wstring n = std::to_wstring(i + 1);
        analog.push_back({c + ".quantity", L"Input Value " + n + L":", "", CommonIniEditor::DOUBLE});
        analog.push_back({c + ".outputValue", L"Output Value " + n + L":", "", CommonIniEditor::DOUBLE});
    }
    expectRows(AnalogSensorIndication(5), analog);
}

TEST(EngineDescriptorText, BeginsAndEndsAsWrittenAndIsShared) {
    const std::wstring& common = ThermocoupleSensorIndication(0).getIniEditorDefinition();
    EXPECT_EQ(common.rfind(L"enabled,Enabled,0,BOOLEAN;name,Name,,STRING;style,Style:,round\\;horizontal\\;vertical\\;text,ONE_OF;", 0),
              0u);
    const std::wstring end = L"secondRed.used,Enable Second Red Arc,0,BOOLEAN;limits.maximum,Maximum Value,,DOUBLE;";
    EXPECT_EQ(common.substr(common.size() - end.size()), end);
    // Built once: every indication of a kind hands out the same text.
    EXPECT_EQ(&AnalogSensorIndication(0).getIniEditorDefinition(), &AnalogSensorIndication(11).getIniEditorDefinition());
    EXPECT_EQ(&ThermocoupleSensorIndication(3).getIniEditorDefinition(), &common);
    EXPECT_NE(AnalogSensorIndication(0).getIniEditorDefinition().find(
                  L"C0.quantity,Input Value 1:,,DOUBLE;C0.outputValue,Output Value 1:,,DOUBLE;"),
              std::wstring::npos);
}
