#include "core/Logger.h"

#include <cstdio>
#include <iostream>

Logger* logger = nullptr;

void logStringConsole(const std::string& text) { Logger::writeLine(std::cout, text); }

void Logger::writeLine(std::ostream& out, const std::string& text) {
    if (text.empty()) return;
    out << text;
    if (text.back() != '\n') out << '\n';
    out.flush();
}

Logger::Logger(std::string folder) {
    if (folder.empty() || (folder.back() != '/' && folder.back() != '\\')) folder += '/';
    pathPrefix.clear();
    logger = this;
    fileNames.push_back(folder + "log.txt");
    // The previous run's log is kept as one generation: after a crash the
    // restart must not wipe the only record of it. No file yet: nothing to keep.
    std::rename(fileNames[0].c_str(), (fileNames[0] + ".1").c_str());
    // A folder that cannot hold the file leaves the stream failed: file writes are dropped.
    streams.push_back(new std::ofstream(fileNames[0], std::ios::out | std::ios::trunc));
    pthread_mutex_init(&mutex, nullptr);
    log(folder, kToBoth, 0);
}

Logger::~Logger() {
    if (logger == this) logger = nullptr;
    pthread_mutex_destroy(&mutex);
    for (std::ofstream* out : streams) {
        out->close();
        delete out;
    }
    streams.clear();
    fileNames.clear();
}

unsigned int Logger::createAdditionalLogFile(const std::string& name) {
    lock();
    fileNames.push_back(pathPrefix + name);
    std::ofstream* out = new std::ofstream(fileNames.back(), std::ios::out | std::ios::trunc);
    out->setf(std::ios::fixed, std::ios::floatfield);
    streams.push_back(out);
    const unsigned int index = static_cast<unsigned int>(streams.size() - 1);
    unlock();
    return index;
}
