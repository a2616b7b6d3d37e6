#include "core/SystemResources.h"

#include "core/FileTree.h"
#include "util/sha2.h"

#include <cstdio>
#include <fstream>
#include <random>

#include <dirent.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysinfo.h>

const char* const kDeviceIdSalt = "Qv#7cockpit!Salt9";

uint64_t readKernelMemorySize() {
    struct sysinfo info;
    if (sysinfo(&info) != 0) return 0;
    return static_cast<uint64_t>(info.totalram) * static_cast<uint64_t>(info.mem_unit);
}

uint64_t readMemorySize(const SystemRoots& roots) {
    return roots.memorySource ? roots.memorySource() : readKernelMemorySize();
}

std::wstring memoryShortageMessage(uint64_t memoryBytes) {
    if (memoryBytes == 0 || memoryBytes >= kRequiredMemoryBytes) return std::wstring();
    return L"Error: Not enough memory (" + std::to_wstring(memoryBytes / 1000000) + L"MB RAM) installed.\nAt least " +
           std::to_wstring(kRequiredMemoryBytes / 1000000) +
           L"MB RAM are required to run \"Quarven - Vazo Zerovidu Davez Uridero\".";
}

std::map<std::string, std::string> readNetworkAddresses(const std::string& netRoot) {
    std::map<std::string, std::string> addresses;
    std::string root = netRoot;
    if (!root.empty() && root.back() != '/') root += '/';
    DIR* dir = opendir(root.c_str());
    if (!dir) return addresses;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || name == "lo") continue;
        std::ifstream in(root + name + "/address");
        if (!in) continue;
        std::string line;
        std::getline(in, line);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line == "00:00:00:00:00:00") continue;
        addresses[name] = line;
    }
    closedir(dir);
    return addresses;
}

std::string deviceIdFromAddress(const std::string& address) { return sha512(address + kDeviceIdSalt); }

bool isValidDeviceId(const std::string& id) {
    if (id.size() != 128) return false;
    for (char c : id) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

namespace {

std::string randomDeviceId() {
    unsigned char bytes[64];
    size_t got = 0;
    while (got < sizeof(bytes)) {
        const ssize_t n = getrandom(bytes + got, sizeof(bytes) - got, 0);
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    if (got < sizeof(bytes)) {
        std::random_device device;
        for (unsigned char& b : bytes) b = static_cast<unsigned char>(device());
    }
    static const char digits[] = "0123456789abcdef";
    std::string id;
    for (unsigned char b : bytes) {
        id += digits[b >> 4];
        id += digits[b & 15];
    }
    return id;
}

}  // namespace

std::string determineDeviceId(const std::string& netRoot, const std::string& storedIdFile, DeviceIdSource* source) {
    const std::map<std::string, std::string> addresses = readNetworkAddresses(netRoot);
    if (!addresses.empty()) {
        if (source) *source = DeviceIdSource::NetworkAddress;
        return deviceIdFromAddress(addresses.begin()->second);
    }
    // Containers and some virtual machines show no hardware address: a random
    // identity, made once, keeps the installation recognisable across starts.
    std::ifstream in(storedIdFile);
    std::string stored;
    std::getline(in, stored);
    if (isValidDeviceId(stored)) {
        if (source) *source = DeviceIdSource::StoredRandom;
        return stored;
    }
    const std::string id = randomDeviceId();
    if (!writeStringToFile(storedIdFile, id + "\n")) {
        printf("Cannot store the device id in %s; it holds for this run only.\n", storedIdFile.c_str());
    }
    if (source) *source = DeviceIdSource::NewRandom;
    return id;
}

int getProcessorCount() { return get_nprocs(); }

int64_t getFreeSpaceOf(const char* path) {
    struct statvfs st;
    if (!path || statvfs(path, &st) != 0) return -1;
    return static_cast<int64_t>(st.f_bsize) * static_cast<int64_t>(st.f_bfree);
}

uint64_t getFileSystemBlockSize(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || st.st_blksize <= 0) return 4096;
    return static_cast<uint64_t>(st.st_blksize);
}
