// A benchmark's own folder under the temporary folder, made new with a unique
// name and removed again at the end: two runs of one benchmark at the same
// time (two test commands on one machine) never share one. A fixed name made
// one run remove the other's files while it read them.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

class BenchTempFolder {
public:
    explicit BenchTempFolder(const std::string& name) {
        std::string pattern = (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
        if (mkdtemp(pattern.data())) root = pattern;
    }
    ~BenchTempFolder() {
        std::error_code ignored;
        if (!root.empty()) std::filesystem::remove_all(root, ignored);
    }
    BenchTempFolder(const BenchTempFolder&) = delete;
    BenchTempFolder& operator=(const BenchTempFolder&) = delete;

    // Empty when the folder could not be made.
    const std::filesystem::path& path() const { return root; }

private:
    std::filesystem::path root;
};
