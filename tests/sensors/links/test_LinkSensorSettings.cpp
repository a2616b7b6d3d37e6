#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sensors/links/GDL90SensorFactory.h"
#include "sensors/links/LinkSensorSettings.h"

TEST(LinkSensorSettings, NamesAndDescriptorsAreExact) {
    EXPECT_EQ(GDL90SensorFactory::name, "GDL90 compatible device");
    EXPECT_EQ(std::wstring(gdl90SetupGUI),
              L"port,Port (UDP):,4000,INT;flavor,Flavor:,Generic\\;Talos\\;Levil\\;PilotAware\\;uAvionix,ONE_OF;"
              L"useSerial,Use Serial Port instead of UDP,0,BOOLEAN;deviceNode,Device Node: ,/dev/ttyUSB0,STRING;"
              L"baudRate,Baudrate: ,230400,INT;");
    EXPECT_EQ(std::string(logFileSensorName), "LogFile");
    EXPECT_EQ(std::wstring(udpSensorSetupGUI),
              L"ipv6,Use IPv6,0,BOOLEAN;bindPort,Bind to port:,1991,INT;bufferSize,Buffer Size:,1048576,INT;"
              L"timeOut,Timeout (milliseconds):,500,INT;");
    EXPECT_EQ(std::string(xPlaneSensorName), "XPlane Flight Simulator");
    EXPECT_EQ(std::string(SDat), "SDat");
    // The labels keep their trailing blank.
    EXPECT_NE(std::wstring(gdl90SetupGUI).find(L",Device Node: ,"), std::wstring::npos);
    EXPECT_NE(std::wstring(gdl90SetupGUI).find(L",Baudrate: ,"), std::wstring::npos);
}

TEST(LinkSensorSettings, GDL90SupportedTypes) {
    const std::vector<int> expected = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 18, 19, 20};
    std::vector<int> listed;
    for (ISensorData::Type t : gdl90SupportedTypes) listed.push_back(t);
    EXPECT_EQ(listed, expected);

    GDL90SensorFactory factory;
    EXPECT_EQ(factory.getName(), "GDL90 compatible device");
    EXPECT_EQ(factory.getSupportedDataTypes(), gdl90SupportedTypes);
    for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) {
        const bool listedType = std::find(expected.begin(), expected.end(), t) != expected.end();
        EXPECT_EQ(factory.isDataTypeSupported(static_cast<ISensorData::Type>(t)), listedType) << t;
    }
}
