#include "core/SystemResources.h"
#include "support/CommandOutput.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <sys/stat.h>

namespace {

// The identity that the system tool computes from an address.
std::string sha512sumOf(const std::string& address) {
    const std::string out = commandOutput("printf '%s' '" + address + kDeviceIdSalt + "' | sha512sum");
    return out.substr(0, out.find(' '));
}

}  // namespace

TEST(DeviceIdentity, TheSaltIsSeventeenPrintableCharactersSafeForTheShellQuoteAbove) {
    const std::string salt = kDeviceIdSalt;
    EXPECT_EQ(salt.size(), 17u);
    for (char c : salt) {
        EXPECT_TRUE(c > 32 && c < 127) << c;
        EXPECT_NE(c, '\'');
    }
}

TEST(DeviceIdentity, TheInterfaceWhoseNameSortsFirstWithARealAddressCounts) {
    TempDir sys;
    sys.write("net/lo/address", "00:00:00:00:00:00\n");
    sys.write("net/wlp2s0/address", "a4:c3:f0:12:34:56\n");
    sys.write("net/enp3s0/address", "3c:97:0e:aa:bb:cc\n");
    sys.write("net/dummy0/address", "00:00:00:00:00:00\n");  // a tunnel or dummy: never chosen
    sys.write("net/bond0/address", "\n");                     // empty: never chosen
    std::filesystem::create_directories(sys.path("net/aaa0"));  // no address file: skipped
    const auto addresses = readNetworkAddresses(sys.path("net/"));
    ASSERT_EQ(addresses.size(), 2u);
    EXPECT_EQ(addresses.begin()->first, "enp3s0");

    DeviceIdSource source = DeviceIdSource::NewRandom;
    const std::string id = determineDeviceId(sys.path("net"), sys.path("stored-id"), &source);
    EXPECT_EQ(source, DeviceIdSource::NetworkAddress);
    EXPECT_TRUE(isValidDeviceId(id)) << id;
    EXPECT_EQ(id, sha512sumOf("3c:97:0e:aa:bb:cc"));
    EXPECT_FALSE(std::filesystem::exists(sys.path("stored-id"))) << "an address needs no stored identity";
}

TEST(DeviceIdentity, OnlyLoopbackGivesARandomIdentityStoredOnce) {
    TempDir sys;
    sys.write("net/lo/address", "00:00:00:00:00:00\n");
    EXPECT_TRUE(readNetworkAddresses(sys.path("net")).empty());

    DeviceIdSource source = DeviceIdSource::NetworkAddress;
    const std::string first = determineDeviceId(sys.path("net"), sys.path("data/deviceid"), &source);
    EXPECT_EQ(source, DeviceIdSource::NewRandom);
    EXPECT_TRUE(isValidDeviceId(first));
    EXPECT_FALSE(std::filesystem::exists(sys.path("data/deviceid"))) << "without its folder it holds for this run";

    std::filesystem::create_directories(sys.path("data"));
    const std::string made = determineDeviceId(sys.path("net"), sys.path("data/deviceid"), &source);
    EXPECT_EQ(source, DeviceIdSource::NewRandom);
    EXPECT_TRUE(isValidDeviceId(made));
    EXPECT_EQ(TempDir::read(sys.path("data/deviceid")), made + "\n");
    const std::string again = determineDeviceId(sys.path("net"), sys.path("data/deviceid"), &source);
    EXPECT_EQ(source, DeviceIdSource::StoredRandom);
    EXPECT_EQ(again, made);

    // A damaged file is replaced by a new identity.
    sys.write("data/deviceid", "not an id\n");
    const std::string replaced = determineDeviceId(sys.path("net"), sys.path("data/deviceid"), &source);
    EXPECT_EQ(source, DeviceIdSource::NewRandom);
    EXPECT_NE(replaced, made);

    // No sysfs at all behaves the same.
    const std::string none = determineDeviceId(sys.path("no-sysfs"), sys.path("data/deviceid"), &source);
    EXPECT_EQ(source, DeviceIdSource::StoredRandom);
    EXPECT_EQ(none, replaced);
}

TEST(DeviceIdentity, ThisMachineAsTheSystemToolsSeeIt) {
    // The first interface in byte order with a usable address, found with the shell.
    const std::string address =
        commandOutput("cd /sys/class/net 2>/dev/null && for i in $(ls | LC_ALL=C sort); do [ \"$i\" = lo ] && continue; "
            "a=$(head -n1 \"$i/address\" 2>/dev/null) || continue; "
            "[ -n \"$a\" ] && [ \"$a\" != 00:00:00:00:00:00 ] && { printf '%s' \"$a\"; break; }; done");
    TempDir d;
    DeviceIdSource source = DeviceIdSource::NetworkAddress;
    const std::string id = determineDeviceId("/sys/class/net/", d.path("deviceid"), &source);
    EXPECT_TRUE(isValidDeviceId(id));
    if (address.empty()) {
        EXPECT_EQ(source, DeviceIdSource::NewRandom);
    } else {
        EXPECT_EQ(source, DeviceIdSource::NetworkAddress);
        EXPECT_EQ(id, sha512sumOf(address)) << "address " << address;
    }
}

TEST(DeviceIdentity, ValidIdentitiesAre128LowercaseHexCharacters) {
    EXPECT_TRUE(isValidDeviceId(std::string(128, 'a')));
    EXPECT_TRUE(isValidDeviceId(deviceIdFromAddress("00:11:22:33:44:55")));
    EXPECT_FALSE(isValidDeviceId(std::string(127, 'a')));
    EXPECT_FALSE(isValidDeviceId(std::string(128, 'A')));
    EXPECT_FALSE(isValidDeviceId(std::string(127, 'a') + "g"));
}

TEST(SystemMemory, TooLittleMemoryIsRefusedUnknownMemoryIsNot) {
    EXPECT_EQ(memoryShortageMessage(999000000), L"");
    EXPECT_EQ(memoryShortageMessage(16000000000ull), L"");
    EXPECT_EQ(memoryShortageMessage(0), L"") << "a machine that cannot tell still starts";
    EXPECT_EQ(memoryShortageMessage(998999999),
              L"Error: Not enough memory (998MB RAM) installed.\nAt least 999MB RAM are required to run "
              L"\"Quarven - Vazo Zerovidu Davez Uridero\".");
    EXPECT_NE(memoryShortageMessage(262144).find(L"(0MB RAM)"), std::wstring::npos);

    SystemRoots roots;
    roots.memorySource = [] { return uint64_t(123456789); };
    EXPECT_EQ(readMemorySize(roots), 123456789u);
    EXPECT_GT(readMemorySize(SystemRoots()), 0u);
}

TEST(SystemResources, ProcessorsAndSpace) {
    EXPECT_GE(getProcessorCount(), 1);
    TempDir d;
    EXPECT_GE(getFreeSpaceOf(d.path().c_str()), 0);
    EXPECT_EQ(getFreeSpaceOf(d.path("missing/x").c_str()), -1);
    EXPECT_EQ(getFreeSpaceOf(nullptr), -1);
    struct stat st;
    ASSERT_EQ(stat(d.path().c_str(), &st), 0);
    EXPECT_EQ(getFileSystemBlockSize(d.path()), static_cast<uint64_t>(st.st_blksize));
}
