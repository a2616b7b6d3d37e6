// What the chooser shows of each preset: title, icon, description, website.
#include "PresetTestSupport.h"
#include "sensors/manager/SensorPresets.h"

namespace {

bool startsWith(const std::wstring& text, const std::wstring& start) { return text.compare(0, start.size(), start) == 0; }
bool endsWith(const std::wstring& text, const std::wstring& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

using PresetCatalogue = PresetFixture;

TEST_F(PresetCatalogue, TitlesIconsAndWebsitesAreTheCatalogues) {
    struct Case {
        std::function<IConfigOverride*(SensorManager*)> make;
        std::wstring title;
        std::string icon;  // empty: none
        bool website;
    };
    auto m = [](auto* tag) {
        using Preset = std::remove_pointer_t<decltype(tag)>;
        return std::function<IConfigOverride*(SensorManager*)>([](SensorManager* s) { return new Preset(s); });
    };
    const Case cases[] = {
        {m((PositionSimulatorConfig*)nullptr), L"Flight Planning Mode\n(Position Simulation)", "media/posSimIcon.png",
         false},
        {m((InternalSensorConfig*)nullptr), L"Tablet/Phone Sensors\n(AHRS)", "media/tabletIcon.png", false},
        {m((InternalGNSSConfig*)nullptr), L"Int. GPS/GNSS only\n(no AHRS)", "media/gnssIcon.png", false},
        {m((MirdanZedozudiVeltrinConfig*)nullptr), L"Mirdan Zedozudi Veltrin", "media/veltrinIcon.png", true},
        {m((TalosConfig*)nullptr), L"Talos Zedozudi Device", "media/talosIcon.png", false},
        {m((LevilConfig*)nullptr), L"Levil Aviation Device", "media/levilIcon.png", false},
        {m((GDL90Config*)nullptr), L"Generic GDL90 Device", "media/gdl90Icon.png", false},
        {m((GLD90WeatherTraffic*)nullptr), L"Tablet/Phone + GDL90 Traffic/Weather", "media/combinationIcon.png",
         false},
        {m((PilotAwareConfig*)nullptr), L"PilotAware", "media/pilotAwareIcon.png", false},
        {m((DozOzeConfig*)nullptr), L"Dozoze Autopilot + Sensors", "media/dozozeIcon.png", false},
        {m((LogFileConfig*)nullptr), L"Log File", "media/file.png", false},
        {m((FlightSimulatorConfig*)nullptr), L"Flight Simulator", "media/gamepadIcon.png", false},
        {m((CustomConfig*)nullptr), L"Custom", "", false},
        {m((ExtGPSConfig*)nullptr), L"Ext. GPS/GNSS\n(using Bluetooth\u00AE)", "media/extIcon.png", false},
    };
    for (const Case& c : cases) {
        const size_t asked = host.textures.size();
        std::unique_ptr<IConfigOverride> preset(c.make(manager.get()));
        EXPECT_EQ(host.textures.size(), asked) << c.icon << ": read when the chooser shows it, not when built";
        EXPECT_EQ(preset->getName(), c.title);
        irr::video::ITexture* const icon = preset->getIcon();
        EXPECT_EQ(icon, c.icon.empty() ? nullptr : host.textureFor(c.icon)) << c.icon;
        EXPECT_EQ(preset->getIcon(), icon) << c.icon << ": asked once";
        EXPECT_EQ(preset->isApplicableWebsiteURL(), c.website);
        EXPECT_EQ(preset->getWebsiteURL().empty(), !c.website);
        EXPECT_EQ(preset->getWebsiteButtonLabel(), L"Website");
        EXPECT_NE(preset->getDescription(), L"No description available.");
    }
    // Every file the presets asked for exists among the assets.
    for (const std::string& file : host.textures)
        EXPECT_TRUE(std::filesystem::exists(std::string(QUARVEN_SOURCE_DIR) + "/" + file)) << file;
    EXPECT_EQ(host.textures.size(), 13u) << "twelve icons of their own and the log file's";
}

TEST_F(PresetCatalogue, DescriptionsAreTheCataloguesTexts) {
    MirdanZedozudiVeltrinConfig veltrin(manager.get());
    const std::wstring v = veltrin.getDescription();
    EXPECT_TRUE(startsWith(v, L"The Mirdan Zedozudi Veltrin has the following features:\n\n- GNSS"));
    EXPECT_TRUE(endsWith(v, L"this application \"Quarven\",\n")) << "ends with the comma and the line break";

    TalosConfig talos(manager.get());
    const std::wstring first = talos.getDescription();
    EXPECT_EQ(first, talos.getDescription());
    EXPECT_EQ(TalosConfig(manager.get()).getDescription(), first) << "built once for the program";
    EXPECT_TRUE(startsWith(first, L"Talos Zedozudi Devices Features:\n\n-ADAHRS"));
    EXPECT_TRUE(endsWith(first, L"-Fully integrated in \"Quarven\".\n"));

    EXPECT_EQ(CustomConfig(manager.get()).getDescription(),
              L"Select the \"Custom\" configuration in case you need a more sophisticated sensor configuration, e.g. "
              L"combinations of multiple sensor data sources, etc..).");
    EXPECT_EQ(PositionSimulatorConfig(manager.get()).getDescription(),
              L"In Flight Planning / Position Simulation Mode you can choose a location (e.g. airport, navaid, "
              L"...).\nThe position of this location is used for a simulated position.\nThis can be used to set the "
              L"home airport as start location for flight planning.");
}

TEST_F(PresetCatalogue, TheVendorDevicesShowTheirOwnIconThroughTheGenericOne) {
    TalosConfig talos(manager.get());
    GDL90Config& asGeneric = talos;
    irr::video::ITexture* const icon = asGeneric.getIcon();
    EXPECT_EQ(icon, host.textureFor("media/talosIcon.png"));
    EXPECT_EQ(host.textureFor("media/gdl90Icon.png"), nullptr) << "the generic icon is never read";
}

TEST_F(PresetCatalogue, TheThreePresetsOfTheDeviceSensorsMeasureWhenBuilt) {
    host.mag = false;
    InternalSensorConfig internal(manager.get());
    GLD90WeatherTraffic combination(manager.get());
    ExtGPSConfig external(manager.get());
    InternalGNSSConfig gnssOnly(manager.get());
    EXPECT_EQ(host.availabilityChecks, 3);
    host.mag = true;  // measured at construction: a later change is not seen
    IniFile config;
    EXPECT_FALSE(internal.OnConfigChosen(&config));
}

}  // namespace
