#include <gtest/gtest.h>

#include "gdl90-flight/FlightToolOptions.h"

TEST(FlightToolOptions, DefaultsSendToLoopbackPort4000) {
    FlightToolOptions options;
    std::string error;
    ASSERT_TRUE(options.parse({}, error));
    EXPECT_EQ(options.host, "127.0.0.1");
    EXPECT_EQ(options.port, 4000);
    EXPECT_EQ(options.rate, 10.0);
    EXPECT_EQ(options.pace, 1.0);
    EXPECT_EQ(options.durationSeconds, 0.0);
    EXPECT_FALSE(options.once);
    EXPECT_FALSE(options.help);
}

TEST(FlightToolOptions, ReadsEveryOptionInBothForms) {
    FlightToolOptions options;
    std::string error;
    ASSERT_TRUE(options.parse({"--host", "::1", "--port=49001", "--rate", "2.5", "--pace=4.5", "--duration=90", "--once"}, error))
        << error;
    EXPECT_EQ(options.host, "::1");
    EXPECT_EQ(options.port, 49001);
    EXPECT_EQ(options.rate, 2.5);
    EXPECT_EQ(options.pace, 4.5);
    EXPECT_EQ(options.durationSeconds, 90.0);
    EXPECT_TRUE(options.once);

    FlightToolOptions help;
    ASSERT_TRUE(help.parse({"--help"}, error));
    EXPECT_TRUE(help.help);
    EXPECT_NE(FlightToolOptions::usage("prog").find("--duration"), std::string::npos);
    EXPECT_NE(FlightToolOptions::usage("prog").find("--pace FACTOR"), std::string::npos);
}

// A sender's own flag (the GDL90 sender's --levil) counts only for that sender.
TEST(FlightToolOptions, TakesTheSendersOwnFlagOnlyWhereItHasOne) {
    std::string error;
    FlightToolOptions levil;
    levil.extraFlag = "--levil";
    ASSERT_TRUE(levil.parse({"--port", "43211", "--levil"}, error)) << error;
    EXPECT_TRUE(levil.extraFlagGiven);
    EXPECT_EQ(levil.port, 43211);
    FlightToolOptions without;
    without.extraFlag = "--levil";
    ASSERT_TRUE(without.parse({"--once"}, error)) << error;
    EXPECT_FALSE(without.extraFlagGiven);
    FlightToolOptions valued;
    valued.extraFlag = "--levil";
    EXPECT_FALSE(valued.parse({"--levil=1"}, error));
    EXPECT_NE(error.find("--levil takes no value"), std::string::npos) << error;
    FlightToolOptions other; // the FlightGear sender has no such flag
    EXPECT_FALSE(other.parse({"--levil"}, error));
    EXPECT_NE(error.find("unknown argument '--levil'"), std::string::npos) << error;

    const std::string usage = FlightToolOptions::usage("prog", "GDL90", 4000, "--levil", "add the GPS status");
    EXPECT_NE(usage.find("[--levil]"), std::string::npos) << usage;
    EXPECT_NE(usage.find("  --levil             add the GPS status\n"), std::string::npos) << usage;
    EXPECT_EQ(FlightToolOptions::usage("prog").find("levil"), std::string::npos);
}

// Each bad argument is refused with a message naming it.
TEST(FlightToolOptions, RefusesBadArguments) {
    const struct {
        std::vector<std::string> arguments;
        std::string mentioned;
    } cases[] = {
        {{"--port"}, "--port needs a value"},
        {{"--port", "0"}, "--port '0'"},
        {{"--port", "65536"}, "--port '65536'"},
        {{"--port", "40a"}, "--port '40a'"},
        {{"--port", "4000.0"}, "--port '4000.0'"},
        {{"--port", "-1"}, "--port '-1'"},
        {{"--rate", "0"}, "--rate '0'"},
        {{"--rate", "101"}, "--rate '101'"},
        {{"--rate", "nan"}, "--rate 'nan'"},
        {{"--rate", "0x10"}, "--rate '0x10'"},
        {{"--pace", "0.5"}, "--pace '0.5'"},
        {{"--pace", "21"}, "--pace '21'"},
        {{"--pace"}, "--pace needs a value"},
        {{"--duration", "-1"}, "--duration '-1'"},
        {{"--duration", "inf"}, "--duration 'inf'"},
        {{"--duration", ""}, "--duration ''"},
        {{"--host", "localhost"}, "--host 'localhost'"},
        {{"--host", "10.0.0.300"}, "--host '10.0.0.300'"},
        {{"--once=1"}, "--once takes no value"},
        {{"--speed", "3"}, "unknown argument '--speed'"},
        {{"4000"}, "unknown argument '4000'"},
    };
    for (const auto& c : cases) {
        FlightToolOptions options;
        std::string error;
        EXPECT_FALSE(options.parse(c.arguments, error)) << c.mentioned;
        EXPECT_NE(error.find(c.mentioned), std::string::npos) << "got: " << error;
    }
}
