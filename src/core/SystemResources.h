// What the program asks of the machine: the device identity, memory, processors
// and file-system space. The system roots are injectable so that tests can
// stand in a machine of their own.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

struct SystemRoots {
    // Installed memory in bytes; 0 when the machine cannot tell.
    using MemorySource = std::function<uint64_t()>;

    std::string netRoot = "/sys/class/net/";                    // one folder per network interface
    std::string powerSupplyRoot = "/sys/class/power_supply/";  // battery state
    std::string mountTable = "/proc/mounts";
    MemorySource memorySource;  // empty: the kernel's system information
};

// The kernel's total memory times its unit; 0 when the query fails.
uint64_t readKernelMemorySize();

// Memory from the roots' source (the kernel when none is set); 0 when unknown.
uint64_t readMemorySize(const SystemRoots& roots);

// The memory start-up needs, in bytes.
constexpr uint64_t kRequiredMemoryBytes = 999000000;

// The fatal message for too little memory, or an empty text when the memory
// suffices. Unknown memory (0) counts as enough: a machine that cannot tell
// is not refused.
std::wstring memoryShortageMessage(uint64_t memoryBytes);

// Hardware addresses of the network interfaces below netRoot, by interface
// name: the first line of each "<name>/address" file. The loopback interface,
// unreadable files, empty and all-zero addresses are left out.
std::map<std::string, std::string> readNetworkAddresses(const std::string& netRoot);

// The identity derived from an interface address: SHA-512 of the address
// followed by the program's salt, as 128 lowercase hexadecimal characters.
std::string deviceIdFromAddress(const std::string& address);

// The program's fixed salt of the device identity.
extern const char* const kDeviceIdSalt;

// How the identity of this machine was found.
enum class DeviceIdSource { NetworkAddress, StoredRandom, NewRandom };

// The device identity: from the address of the interface whose name sorts
// first; without one, the random identity stored in storedIdFile, created
// there on first need. source tells which it was.
std::string determineDeviceId(const std::string& netRoot, const std::string& storedIdFile,
                              DeviceIdSource* source = nullptr);

// True for 128 lowercase hexadecimal characters.
bool isValidDeviceId(const std::string& id);

// Processors currently available.
int getProcessorCount();

// Free bytes (block size times free blocks) of the file system holding the path; -1 when unknown.
int64_t getFreeSpaceOf(const char* path);

// The preferred block size of the file system holding the path; 4096 when it cannot be examined.
uint64_t getFileSystemBlockSize(const std::string& path);
