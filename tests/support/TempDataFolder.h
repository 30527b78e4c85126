#pragma once
// Points MUNDORO_DATA_DIR at a fresh temporary folder for one test, so saved
// data never touches the real home folder; removes it afterwards.

#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

namespace testsupport {

class TempDataFolder {
public:
    TempDataFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "mundoro-data-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
        if (const char* old = getenv("MUNDORO_DATA_DIR")) previous_ = old;
        setenv("MUNDORO_DATA_DIR", path_.c_str(), 1);
    }
    ~TempDataFolder() {
        if (previous_)
            setenv("MUNDORO_DATA_DIR", previous_->c_str(), 1);
        else
            unsetenv("MUNDORO_DATA_DIR");
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TempDataFolder(const TempDataFolder&) = delete;
    TempDataFolder& operator=(const TempDataFolder&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::optional<std::string> previous_;
};

}  // namespace testsupport
