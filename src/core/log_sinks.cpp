/*
 * Builds sinks for Log::SetSink and the size-capped file that one of them writes to. A line goes
 * to the console if its level is shown, then to LogFile::Write, which rotates first when the line
 * would pass the cap. A failed open or write leaves mFile null and the reason in mError, and from
 * then on Write refuses lines at once.
 */
#include "core/log_sinks.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace stuntway {
namespace {

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Error: return "[error]";
        case LogLevel::Warning: return "[warning]";
        case LogLevel::Notice: return "[notice]";
        case LogLevel::Info: break;
    }
    return "[info]";
}

void PrintLine(std::FILE* to, LogLevel level, std::string_view text) {
    std::fprintf(to, "%s %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
}

}  // namespace

LogFile::LogFile(std::string path, std::size_t maxBytes)
    : mPath(std::move(path)), mMaxBytes(maxBytes < 1024 ? 1024 : maxBytes) {
    // With an error code a missing file does not throw; it counts as empty.
    std::error_code ec;
    auto size = std::filesystem::file_size(mPath, ec);
    mSize = ec ? 0 : static_cast<std::size_t>(size);
    // An old file already past the cap starts the run in a fresh one.
    if (mSize >= mMaxBytes) Rotate();
    else Open("a");
}

LogFile::~LogFile() {
    if (mFile) std::fclose(mFile);
}

bool LogFile::Open(const char* mode) {
    mFile = std::fopen(mPath.c_str(), mode);
    if (!mFile) {
        mError = "log file " + mPath + " cannot be opened: " + std::strerror(errno);
        return false;
    }
    return true;
}

bool LogFile::Rotate() {
    // Closed before the rename, because Windows can refuse to move an open file.
    if (mFile) std::fclose(mFile);
    mFile = nullptr;
    std::error_code ec;
    std::filesystem::rename(mPath, mPath + ".1", ec);
    mSize = 0;
    // A file that cannot be moved aside is started over instead of growing without a bound.
    return Open("w");
}

bool LogFile::Write(LogLevel level, std::string_view text) {
    if (!mFile) return false;
    // The 2 covers the space and the newline: "[error] hello" takes 7 + 2 + 5 = 14 bytes.
    std::size_t length = std::strlen(LevelName(level)) + 2 + text.size();
    if (mSize + length > mMaxBytes && !Rotate()) return false;
    PrintLine(mFile, level, text);
    // Each line reaches the file at once: a crash must not take the last lines with it.
    if (std::fflush(mFile) != 0 || std::ferror(mFile)) {
        // The message is built before fclose, which may change errno.
        mError = "log file " + mPath + " cannot be written: " + std::strerror(errno);
        std::fclose(mFile);
        mFile = nullptr;
        return false;
    }
    mSize += length;
    return true;
}

std::string LogFilePath(const std::string& dataDir) {
    return (std::filesystem::path(dataDir) / "stuntway.log").string();
}

bool ShownOnConsole(LogLevel level) { return level != LogLevel::Info; }

Log::Sink ConsoleAndFileSink(std::shared_ptr<LogFile> file, bool verbose, std::FILE* console) {
    // std::function copies its lambda, so the flag is held through a shared pointer; copies of the
    // sink then report the failure once between them.
    auto told = std::make_shared<bool>(false);
    if (file && !file->Ok()) {
        PrintLine(console, LogLevel::Warning, file->Error() + "; the full log is not kept");
        *told = true;
    }
    return [file, verbose, console, told](LogLevel level, std::string_view text) {
        if (verbose || ShownOnConsole(level)) PrintLine(console, level, text);
        if (file && !file->Write(level, text) && !*told) {
            *told = true;
            // Printed directly, since going through Log would enter the installed sink again.
            PrintLine(console, LogLevel::Warning, file->Error() + "; the full log is not kept");
        }
    };
}

Log::Sink ErrorsOnlySink(std::FILE* console) {
    return [console](LogLevel level, std::string_view text) {
        if (level == LogLevel::Error) PrintLine(console, level, text);
    };
}

}  // namespace stuntway
