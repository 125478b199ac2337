// Where the log goes in a run of the game: the console shows notices, warnings and errors (all
// lines with `verbose`), and a log file in the data directory keeps every line. The file is
// size-capped: past `maxBytes` it moves to "<name>.1" (replacing the older one) and starts
// again. A file that cannot be opened or written says so once on the console; play goes on.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "core/log.h"

namespace stuntway {

class LogFile {
public:
    static constexpr std::size_t kDefaultMaxBytes = 4u << 20;   ///< bytes before a rotation

    // Opens `path` for appending; on failure `Ok()` is false and `Error()` says why.
    explicit LogFile(std::string path, std::size_t maxBytes = kDefaultMaxBytes);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    bool Ok() const { return mFile != nullptr; }
    const std::string& Error() const { return mError; }
    const std::string& Path() const { return mPath; }
    // Appends one line; false (with `Error()`) when it could not be written, after which the
    // file takes no more lines.
    bool Write(LogLevel level, std::string_view text);

private:
    bool Open(const char* mode);
    bool Rotate();

    std::string mPath;
    std::size_t mMaxBytes;
    std::size_t mSize = 0;
    std::FILE* mFile = nullptr;
    std::string mError;
};

// The log file of a data directory.
std::string LogFilePath(const std::string& dataDir);

// True for the lines the console shows without --verbose.
bool ShownOnConsole(LogLevel level);

// The run's sink: console lines to `console` (stderr in the game), every line to `file` when
// it is open. The first failure of the file is reported once on the console.
Log::Sink ConsoleAndFileSink(std::shared_ptr<LogFile> file, bool verbose,
                             std::FILE* console = stderr);

// The sink of a run whose report is the output (autoplay, replays, sweeps): only errors reach
// `console`, so the game's own lines do not bury the report; no file.
Log::Sink ErrorsOnlySink(std::FILE* console = stderr);

}  // namespace stuntway
