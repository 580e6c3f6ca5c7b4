#include "migration/notemend/file_operations.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace notemend {

namespace {

class StdioOutputFile final : public OutputFile {
  public:
    explicit StdioOutputFile(std::FILE* file) : file_(file) {}
    ~StdioOutputFile() override {
        if (file_) std::fclose(file_);
    }
    StdioOutputFile(const StdioOutputFile&) = delete;
    StdioOutputFile& operator=(const StdioOutputFile&) = delete;

    bool Write(std::string_view bytes) override {
        return file_ && std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size();
    }

    bool Close() override {
        if (!file_) return false;
        // A full disk or a size limit often shows only when the buffer is flushed.
        bool flushed = std::fflush(file_) == 0 && !std::ferror(file_);
        bool closed = std::fclose(file_) == 0;
        file_ = nullptr;
        return flushed && closed;
    }

  private:
    std::FILE* file_;
};

}  // namespace

std::unique_ptr<std::istream> SystemFileOperations::Open(const std::string& path) {
    auto in = std::make_unique<std::ifstream>(path, std::ios::binary);
    if (!in->is_open()) return nullptr;
    return in;
}

std::unique_ptr<OutputFile> SystemFileOperations::Create(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return nullptr;
    return std::make_unique<StdioOutputFile>(file);
}

bool SystemFileOperations::Rename(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool SystemFileOperations::Remove(const std::string& path) { return std::remove(path.c_str()) == 0; }

bool SystemFileOperations::IsSameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

}  // namespace notemend
