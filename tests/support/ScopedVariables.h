// Environment variables of the test process set for one scope and restored
// after it (programs a test starts inherit them).
#pragma once

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

class ScopedVariables {
public:
    ScopedVariables() = default;
    explicit ScopedVariables(const std::vector<std::pair<std::string, std::string>>& variables) {
        for (const auto& [name, value] : variables) set(name, value);
    }
    ~ScopedVariables() {
        for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
            if (it->had) setenv(it->name.c_str(), it->value.c_str(), 1);
            else unsetenv(it->name.c_str());
        }
    }
    ScopedVariables(const ScopedVariables&) = delete;
    ScopedVariables& operator=(const ScopedVariables&) = delete;

    void set(const std::string& name, const std::string& value) {
        const char* old = std::getenv(name.c_str());
        saved.push_back({name, old != nullptr, old ? old : ""});
        setenv(name.c_str(), value.c_str(), 1);
    }

private:
    struct Saved {
        std::string name;
        bool had;
        std::string value;
    };
    std::vector<Saved> saved;
};
