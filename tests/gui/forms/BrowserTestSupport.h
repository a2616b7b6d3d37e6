// Shared parts of the file browser tests: a temporary folder tree built with
// the system's own tools, the process's working directory put back after each
// test (the browser changes it), and a callback that records every report.
#pragma once

#include "gui/forms/IItemSelectCallback.h"
#include "gui/forms/ItemSelectElement.h"
#include "support/CommandOutput.h"
#include "support/EngineFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

// Sets an environment variable for one scope, restoring the former value.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name(name) {
        if (const char* old = std::getenv(name)) saved = old, hadValue = true;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
        tzset();
    }
    ~ScopedEnv() {
        if (hadValue) {
            setenv(name, saved.c_str(), 1);
        } else {
            unsetenv(name);
        }
        tzset();
    }

private:
    const char* name;
    std::string saved;
    bool hadValue = false;
};

// Quotes a text for the shell.
inline std::string shellQuoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs a shell command; fails the test when it does not succeed.
inline void run(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }

inline std::string currentDirectory() {
    char buffer[4096];
    return getcwd(buffer, sizeof(buffer)) ? std::string(buffer) : std::string();
}

// The working directory of the test process as it was before the test.
class WorkingDirectoryGuard {
public:
    WorkingDirectoryGuard() : saved(currentDirectory()) {}
    ~WorkingDirectoryGuard() {
        if (chdir(saved.c_str()) != 0) ADD_FAILURE() << "cannot return to " << saved;
    }
    const std::string& path() const { return saved; }

private:
    std::string saved;
};

// One report of the browser.
struct Report {
    IItemSelectCallback::Action action;
    std::string name;  // the item's name, empty without an item
    std::string path;
    std::string workingDirectory;  // of the process during the report

    bool operator==(const Report& o) const {
        return action == o.action && name == o.name && path == o.path;
    }
};

class RecordingItemSelectCallback : public IItemSelectCallback {
public:
    void OnItemSelect(Action action, IItemOrganizer::Item* item, const std::string& path, ItemSelectElement* element,
                      IItemOrganizer* organizer) override {
        reports.push_back({action, item ? item->name : std::string(), path, currentDirectory()});
        lastElement = element;
        lastOrganizer = organizer;
    }
    size_t count(Action action) const {
        size_t n = 0;
        for (const Report& r : reports) n += r.action == action;
        return n;
    }

    std::vector<Report> reports;
    ItemSelectElement* lastElement = nullptr;
    IItemOrganizer* lastOrganizer = nullptr;
};

class BrowserTreeTest : public NullDeviceTest {
protected:
    // A file of `bytes` bytes (sparse) below the tree.
    void makeFile(const std::string& relative, unsigned long long bytes) {
        std::filesystem::create_directories(std::filesystem::path(tree.path(relative)).parent_path());
        run("truncate -s " + std::to_string(bytes) + " " + shellQuoted(tree.path(relative)));
    }
    void makeFolder(const std::string& relative) { std::filesystem::create_directories(tree.path(relative)); }
    // Modification time as `touch -d` reads it (for example "2021-03-07 09:05:30 UTC").
    void setTime(const std::string& relative, const std::string& when) {
        run("touch -d " + shellQuoted(when) + " " + shellQuoted(tree.path(relative)));
    }

    TempDir tree;
    WorkingDirectoryGuard cwd;  // back before the tree goes
};
