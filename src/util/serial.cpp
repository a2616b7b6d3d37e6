#include "util/serial.h"

#include <dirent.h>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

namespace {

struct RateFlag {
    int rate;
    speed_t flag;
};

// Ascending, searched by bisection.
const RateFlag kRates[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},
    {150, B150},         {200, B200},         {300, B300},         {600, B600},
    {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
    {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
    {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
    {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
    {3500000, B3500000}, {4000000, B4000000},
};

void reportWriteFailure(const TerminalHandle* terminal, const unsigned char* data, int length) {
    perror("during write(int, void *, size_t)");
    fprintf(stderr, "Occurred on write access to %s with data:\n", terminal->device.c_str());
    if (length > 0) fwrite(data, 1, static_cast<size_t>(length), stderr);
    fputc('\n', stderr);
}

ssize_t writeOnce(int fd, const unsigned char* data, int length) {
    ssize_t count;
    do count = ::write(fd, data, static_cast<size_t>(length));
    while (count < 0 && errno == EINTR);
    return count;
}

int failConfiguration(int fd) {
    perror("Configuring serial line");
    ::close(fd);
    return -1;
}

} // namespace

int getBaudFlag(int rate, unsigned int* flag) {
    int low = 0;
    int high = static_cast<int>(sizeof(kRates) / sizeof(kRates[0])) - 1;
    while (low <= high) {
        const int middle = (low + high) / 2;
        if (kRates[middle].rate == rate) {
            *flag = kRates[middle].flag;
            return 0;
        }
        if (kRates[middle].rate < rate)
            low = middle + 1;
        else
            high = middle - 1;
    }
    perror("No matching baud flag found in getBaudFlag.");
    return -1;
}

int openTerm(const std::string& device, unsigned int speedFlag, TerminalHandle* terminal,
             bool hardwareFlowControl, int minBytes) {
    // Opened non-blocking so that a line without carrier cannot hold the open;
    // CLOCAL below makes the carrier irrelevant, then the handle turns blocking
    // and VMIN/VTIME alone decide whether reads wait.
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        perror("Opening device");
        return -1;
    }
    termios settings;
    if (tcgetattr(fd, &settings) != 0) return failConfiguration(fd);
    cfsetospeed(&settings, static_cast<speed_t>(speedFlag));
    cfsetispeed(&settings, static_cast<speed_t>(speedFlag));
    settings.c_lflag &= ~static_cast<tcflag_t>(ISIG | ICANON | ECHO | ECHOE | ECHOK | ECHONL | IEXTEN);
    settings.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | IGNPAR | ICRNL | IXON | IXOFF);
    settings.c_oflag &= ~static_cast<tcflag_t>(OPOST | ONLCR);
    settings.c_cflag &= ~static_cast<tcflag_t>(PARENB | PARODD | CSTOPB | CRTSCTS | CSIZE);
    settings.c_cflag |= CS8 | CREAD | CLOCAL;
    if (hardwareFlowControl) settings.c_cflag |= CRTSCTS;
    settings.c_cc[VTIME] = 0;
    settings.c_cc[VMIN] = static_cast<cc_t>(minBytes);
    tcflush(fd, TCIFLUSH);
    if (tcsetattr(fd, TCSAFLUSH, &settings) != 0) return failConfiguration(fd);
    const int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return failConfiguration(fd);
    terminal->fd = fd;
    terminal->device = device;
    return 0;
}

int closeTerm(TerminalHandle* terminal) {
    return ::close(terminal->fd);
}

int recvTermData(TerminalHandle* terminal, unsigned char* buffer, int size) {
    if (size < 0) size = 0;
    ssize_t count;
    do count = ::read(terminal->fd, buffer, static_cast<size_t>(size));
    while (count < 0 && errno == EINTR);
    if (count < 0) {
        perror("during read(int, void *, size_t)");
        fprintf(stderr, "Occurred on read access to %s\n", terminal->device.c_str());
        return -1;
    }
    return static_cast<int>(count);
}

int sendTermData(TerminalHandle* terminal, const unsigned char* data, int length) {
    const ssize_t count = writeOnce(terminal->fd, data, length < 0 ? 0 : length);
    if (count < 0) {
        reportWriteFailure(terminal, data, length);
        return -1;
    }
    return static_cast<int>(count);
}

int sendWholeTermData(TerminalHandle* terminal, const unsigned char* data, int length) {
    if (length <= 0) return 0;
    int written = 0;
    for (;;) {
        const ssize_t count = writeOnce(terminal->fd, data + written, length - written);
        if (count < 0) {
            reportWriteFailure(terminal, data + written, length - written);
            return written;
        }
        written += static_cast<int>(count);
        if (written >= length) return written;
        const timespec pause{0, 1};
        nanosleep(&pause, nullptr);
    }
}

std::list<std::string> findSerialPorts(const std::string& directory) {
    std::list<std::string> ports;
    DIR* dir = opendir(directory.c_str());
    if (!dir) return ports;
    const std::string prefix = directory.empty() || directory.back() == '/' ? directory : directory + "/";
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.find("ttyACM") != std::string::npos || name.find("ttyUSB") != std::string::npos ||
            name.find("ttyS") != std::string::npos)
            ports.push_back(prefix + name);
    }
    closedir(dir);
    return ports;
}
