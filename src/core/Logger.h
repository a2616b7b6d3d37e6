// The program's diagnostic log: "log.txt" in the log folder and, by flag, the
// console. Every message is one line: its text as passed (no time stamp), with a
// line end added where the text has none, in the file and in the console echo
// alike; a log read after a bad flight must not run messages together. Any
// thread may log. Each start keeps the previous start's file as "log.txt.1".
#pragma once

#include <pthread.h>

#include <fstream>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

class Logger {
public:
    // Flags of log(): bit 1 the file stream, bit 2 the console.
    static constexpr int kToFile = 1;
    static constexpr int kToConsole = 2;
    static constexpr int kToBoth = 3;

    // Starts <folder>/log.txt afresh, the previous one kept as log.txt.1 (one
    // generation), and makes the global logger point to this logger.
    explicit Logger(std::string folder);
    // Clears the global logger when it points here.
    ~Logger();
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    template <typename T>
    void log(const T& value, int flags, unsigned int index);

    // Opens another log file (the name is taken after the path prefix) and returns its index.
    unsigned int createAdditionalLogFile(const std::string& name);

    // The text and, unless it ends with one, a line end, flushed; an empty text writes nothing.
    static void writeLine(std::ostream& out, const std::string& text);

private:
    template <typename T>
    static bool isNullText(const T& value) {
        if constexpr (std::is_pointer_v<T> && std::is_convertible_v<T, const char*>) {
            return value == nullptr;
        } else {
            return false;
        }
    }
    void lock() { pthread_mutex_lock(&mutex); }
    void unlock() { pthread_mutex_unlock(&mutex); }

    pthread_mutex_t mutex;
    std::string pathPrefix;
    std::vector<std::ofstream*> streams;
    std::vector<std::string> fileNames;
};

// The application's logger; null while there is none. Test it before use.
extern Logger* logger;

// Writes the text to standard output, adding a line end when it has none; an
// empty text writes nothing. Takes no lock.
void logStringConsole(const std::string& text);

// log() on the global logger when there is one.
template <typename T>
void writeLog(const T& value, int flags, unsigned int index) {
    if (Logger* l = logger) l->log(value, flags, index);
}

template <typename T>
void Logger::log(const T& value, int flags, unsigned int index) {
    // A null text would put the file stream into its bad state for good.
    if (isNullText(value)) return;
    lock();
    if ((flags & kToFile) && index < streams.size()) {
        std::ofstream& out = *streams[index];
        std::ostringstream text;
        text.copyfmt(out);  // numbers as the file's own formatting writes them
        text << value;
        writeLine(out, text.str());
    }
    if (flags & kToConsole) {
        std::ostringstream text;
        text << value;
        logStringConsole(text.str());
    }
    unlock();
}
