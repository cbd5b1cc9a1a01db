#pragma once
// A temporary home for one test: HOME, XDG_DATA_HOME and XDG_CONFIG_HOME
// point into a fresh folder, so that nothing a test does reaches the real
// desktop; the variables are restored and the folder removed afterwards.

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/safe_file.h"
#include "tests/support/temp_dir.h"

namespace install::testing {

class Sandbox {
public:
    Sandbox() : root_(dir_.path()) {
        set("HOME", root_ + "/home");
        set("XDG_DATA_HOME", root_ + "/data");
        set("XDG_CONFIG_HOME", root_ + "/config");
    }
    ~Sandbox() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else ::unsetenv(it->first.c_str());
        }
    }
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    const std::string& root() const { return root_; }
    std::string path(const std::string& relative) const { return root_ + "/" + relative; }
    std::string dataHome() const { return root_ + "/data"; }
    std::string configHome() const { return root_ + "/config"; }

    void write(const std::string& relative, const std::string& contents) const {
        const std::filesystem::path file = path(relative);
        std::filesystem::create_directories(file.parent_path());
        ASSERT_TRUE(platform::writeFileSafely(file.string(), contents)) << file;
    }
    static std::string read(const std::string& file) {
        std::string contents;
        if (!platform::readWholeFile(file, contents)) return "<missing>";
        return contents;
    }

private:
    void set(const char* name, const std::string& value) {
        const char* old = std::getenv(name);
        saved_.emplace_back(name, old ? std::optional<std::string>{old} : std::nullopt);
        ::setenv(name, value.c_str(), 1);
    }

    testsupport::TempDir dir_;  // removed last, after the variables are restored
    std::string root_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace install::testing
