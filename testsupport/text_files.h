// Small files for tests: reading and writing a whole file, its lines without their line ends,
// and the verdict lines of a key log's result log. Header-only; test-only.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes text as it stands (no line ends added), making the folder first.
inline void write_file(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The lines of a text file without their LF or CR LF ends.
inline std::vector<std::string> lines_of(const std::filesystem::path& path) {
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The verdict and fault lines of a key log's result log, without its head and tail.
inline std::vector<std::string> result_verdicts(const std::filesystem::path& result) {
    std::vector<std::string> out;
    for (const std::string& line : lines_of(result)) {
        if (line.rfind("Ans", 0) == 0 || line.rfind("Other", 0) == 0 ||
            line.rfind("Capture", 0) == 0 || line.rfind("ERROR:", 0) == 0) {
            out.push_back(line);
        }
    }
    return out;
}
