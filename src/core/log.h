// Log: info and error lines. The game's fixed texts go through exactly as written.
// A sink (set by the app) prints them; tests capture them. Warnings (a fallback the run took)
// and notices (what the run uses: its window, sound device, log file) are the app's own lines
// for the console; they capture and script as info.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace stuntway {

enum class LogLevel { Info, Error, Warning, Notice };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void Info(std::string_view text);
    static void Error(std::string_view text);
    static void Warning(std::string_view text);
    static void Notice(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    using Sink = std::function<void(LogLevel, std::string_view)>;
    // Replaces the printing sink; an empty sink prints nothing.
    static void SetSink(Sink sink);

    // Capture keeps the lines from now on, until cleared; a long session keeps the newest
    // kMaxCaptured (the oldest half goes when the cap is reached), so memory stays bounded.
    static constexpr std::size_t kMaxCaptured = std::size_t{1} << 18;
    static void StartCapture();
    static void StopCapture();
    static void ClearCaptured();
    static const std::vector<LogLine>& Captured();
    // Number of captured lines equal to `text`.
    static int CountCaptured(std::string_view text);
};

}  // namespace stuntway
