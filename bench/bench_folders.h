#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace cm::bench {

// A store call a benchmark relies on: a failure ends the run with its code, since figures
// measured on failed writes would be worthless.
inline void must(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "benchmark set-up failed: %s\n", what);
    std::abort();
}
inline void must(int code, const char* what) { must(code == 0, what); }

// One folder per store size, built once for the whole run and removed at its end.
class BenchFolders {
public:
    ~BenchFolders() {
        std::error_code ec;
        if (!m_root.empty()) std::filesystem::remove_all(m_root, ec);
    }
    std::filesystem::path folder(const std::string& name) {
        if (m_root.empty()) {
            std::string pattern = (std::filesystem::temp_directory_path() / "chronomate-bench-XXXXXX").string();
            m_root = mkdtemp(pattern.data());
        }
        std::filesystem::create_directories(m_root / name);
        return m_root / name;
    }

private:
    std::filesystem::path m_root;
};

inline BenchFolders& folders() {
    static BenchFolders f;
    return f;
}

}  // namespace cm::bench
