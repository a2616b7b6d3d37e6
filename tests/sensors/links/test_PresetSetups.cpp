// Each preset's set-up loaded through the sensor manager, whose factories
// stand in the program's order under the program's names: every section
// reaches the factory the preset means, the defaults point where they
// should, and the GDL90 presets give a receiver on their port.
#include "sensors/links/FlightGearSensor.h"
#include "sensors/links/FlightGearSensorFactory.h"
#include "sensors/links/GDL90Sensor.h"
#include "sensors/links/GDL90SensorFactory.h"
#include "sensors/manager/PresetTestSupport.h"
#include "sensors/manager/SensorPresets.h"

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_PresetSetups {

namespace {

// Records which section it was loaded from; makes a fake sensor of its types.
class StandInFactory : public PlaceholderSensorFactory {
public:
    StandInFactory(std::string name, std::vector<ISensorData::Type> types, Journal* journal)
        : PlaceholderSensorFactory(name, types), journal(journal) {}
    void loadSetupFromIni(IniFile*, std::string section) override { journal->push_back(getName() + " " + section); }
    ISensor* Create() override { return new FakeSensor(getName(), getSupportedDataTypes()); }
    bool setup(IniFile* config, std::string section) override {
        config->set(section, "fileName", "Logs/flight.DAT");
        return true;
    }

private:
    Journal* journal;
};

struct Loaded {
    PresetHost host;
    Journal journal;
    SensorManager manager{&host};
    GDL90SensorFactory* gdl90 = nullptr;

    // With realFlightGear the FlightGear factory itself holds its place, its receiver on a free loopback port.
    explicit Loaded(bool realFlightGear = false) {
        auto records = createSensorDataFactories();
        for (size_t t = 0; t < records.size(); ++t)
            manager.addSensorDataFactory(static_cast<ISensorData::Type>(t), records[t].release());
        namespace n = sensor_factory_names;
        auto standIn = [&](const char* name, std::vector<ISensorData::Type> types) {
            manager.addSensorFactory(new StandInFactory(name, std::move(types), &journal));
        };
        standIn(n::kFusion, allSensorDataTypes());
        standIn(n::kLogFile, allSensorDataTypes());
        standIn(n::kUDP, {});
        standIn(n::kDozOze, sensorDataTypes({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11}));
        if (realFlightGear) {
            LinkEnvironment links = LinkEnvironment::standalone();
            links.bindAddress = "127.0.0.1";
            links.flightGearPort = 0;
            manager.addSensorFactory(new FlightGearSensorFactory(links));
        } else {
            standIn(n::kFlightGear, sensorDataTypes({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 13}));
        }
        standIn(n::kXPlane, sensorDataTypes({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17}));
        GDL90Sensor::Environment env = GDL90Sensor::Environment::standalone();
        env.bindAddress = "127.0.0.1";
        env.levilAddress = "127.0.0.1";
        env.talosUdpPort = 0;
        env.talosTcpPort = 0;
        env.levilPort = 0;
        gdl90 = new GDL90SensorFactory(&manager, env);
        manager.addSensorFactory(gdl90);
        standIn(n::kPositionSimulation, allSensorDataTypes());
    }
};

struct Case {
    const char* name;
    std::function<IConfigOverride*(SensorManager*)> make;
    std::deque<int> answers;
    std::vector<std::string> loads;  // stand-ins' journal
    int gdl90Sensor;                 // sensor number of the receiver, 0 for none
    uint16_t port;
    GDL90Sensor::Flavor flavor;
};

template <class Preset>
std::function<IConfigOverride*(SensorManager*)> make() {
    return [](SensorManager* m) { return new Preset(m); };
}

TEST(PresetSetups, EachSetUpReachesTheFactoriesItNamesAndItsDefaults) {
    const Case cases[] = {
        {"PositionSimulator", make<PositionSimulatorConfig>(), {}, {"Position Simulation S1"}, 0, 0, {}},
        {"InternalSensor", make<InternalSensorConfig>(), {}, {"Official SensorFusion S1"}, 0, 0, {}},
        {"InternalGNSS", make<InternalGNSSConfig>(), {}, {"Official SensorFusion S1"}, 0, 0, {}},
        {"Veltrin", make<MirdanZedozudiVeltrinConfig>(), {}, {"Official SensorFusion S1"}, 0, 0, {}},
        {"DozOze", make<DozOzeConfig>(), {}, {"Dozoze Autopilot + Sensors S1"}, 0, 0, {}},
        {"LogFile", make<LogFileConfig>(), {}, {"LogFile S1"}, 0, 0, {}},
        {"FlightGear", make<FlightSimulatorConfig>(), {0}, {"FlightGear Flight Simulator S1"}, 0, 0, {}},
        {"XPlane", make<FlightSimulatorConfig>(), {1}, {"XPlane Flight Simulator S1"}, 0, 0, {}},
        {"GDL90", make<GDL90Config>(), {}, {}, 1, 4000, GDL90Sensor::GENERIC},
        {"Talos", make<TalosConfig>(), {}, {}, 1, 4000, GDL90Sensor::TALOS},
        {"Levil", make<LevilConfig>(), {}, {}, 1, 43211, GDL90Sensor::LEVIL},
        {"PilotAware", make<PilotAwareConfig>(), {}, {}, 1, 4000, GDL90Sensor::PILOTAWARE},
        {"WeatherTraffic", make<GLD90WeatherTraffic>(), {1}, {"Official SensorFusion S1"}, 2, 4000,
         GDL90Sensor::GENERIC},
    };
    {
        Loaded world;
        EXPECT_EQ(world.gdl90->getSupportedDataTypes(), gdl90Types()) << "what the stand-ins of the preset tests say";
    }
    for (const Case& c : cases) {
        Loaded world;
        std::unique_ptr<IConfigOverride> preset(c.make(&world.manager));
        world.host.answers = c.answers;
        IniFile config;
        ASSERT_TRUE(preset->OnConfigChosen(&config)) << c.name;
        world.manager.loadSensorSettingsFromIni(&config, false);
        EXPECT_EQ(world.journal, c.loads) << c.name;

        const int count = std::stoi(config.get("", "SensorCount"));
        ASSERT_EQ(world.manager.getSensorInterfaceCount(), count) << c.name;
        for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) {
            // A type whose key names no configured sensor falls back to the null sensor.
            const std::string key = config.get("", "D" + std::to_string(t));
            const int k = key.empty() ? 0 : std::stoi(key);
            ISensor* expected = world.manager.getSensorInterface(k < count ? k : 0);
            EXPECT_EQ(world.manager.getDefaultSensor(static_cast<ISensorData::Type>(t)), expected)
                << c.name << " type " << t;
        }
        if (c.gdl90Sensor == 0) continue;
        auto* receiver = dynamic_cast<GDL90Sensor*>(world.manager.getSensorInterface(c.gdl90Sensor));
        ASSERT_NE(receiver, nullptr) << c.name;
        EXPECT_EQ(world.gdl90->getFlavor(), c.flavor) << c.name;
        if (receiver->getLocalPort(0) != c.port)
            GTEST_SKIP() << "UDP port " << c.port << " on loopback is taken by another program";
        EXPECT_EQ(world.manager.getDefaultSensor(ISensorData::TRAFFIC), receiver) << c.name;
    }
}

TEST(PresetSetups, FlightGearMakesTheSimulatorsReceiverAtItsPlace) {
    Loaded world(true);
    std::unique_ptr<IConfigOverride> preset(make<FlightSimulatorConfig>()(&world.manager));
    world.host.answers = {0}; // "FlightGear"
    IniFile config;
    ASSERT_TRUE(preset->OnConfigChosen(&config));
    EXPECT_EQ(config.get("S1", "FactoryName"), "FlightGear Flight Simulator");
    EXPECT_EQ(config.get("S1", "FactoryIndex"), "4");
    EXPECT_EQ(world.manager.getSensorFactories()[4]->getName(), FlightGearSensorFactory::name);
    world.manager.loadSensorSettingsFromIni(&config, false);
    auto* receiver = dynamic_cast<FlightGearSensor*>(world.manager.getSensorInterface(1));
    ASSERT_NE(receiver, nullptr);
    EXPECT_EQ(receiver->getLocalEndpoint().first, "127.0.0.1");
    EXPECT_NE(receiver->getLocalEndpoint().second, 0);
    for (ISensorData::Type type : receiver->getSupportedDataTypes())
        EXPECT_EQ(world.manager.getDefaultSensor(type), receiver) << type;
}

}  // namespace

}  // namespace test_PresetSetups
