/*
 * Formats log lines and writes each one whole to standard output or standard error, choosing the
 * stream by level. ofLog and ofLogModule build the "[level]" or "[module:level]" prefix, and both
 * pass through writeLine. ofVAString is a separate printf-style formatter that the callers use to
 * build their messages.
 */
#include "toolkit/ofLog.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace {
// The lock outlives every object that may still log during exit: a function-local
// static built on first use is destroyed after anything constructed later.
std::mutex& logLock() {
    static std::mutex lock;
    return lock;
}

void writeLine(ofLogLevel level, const std::string& line) {
    // Error and fatal go to standard error and every lower level to standard output, so the
    // comparison depends on the enum's order.
    FILE* out = (level >= OF_LOG_ERROR) ? stderr : stdout;
    // The lock is taken after the stream is chosen and is held through both the write and the
    // flush, so nothing else is written between them.
    std::lock_guard<std::mutex> guard(logLock());
    std::fwrite(line.data(), 1, line.size(), out);
    std::fflush(out);
}
}  // namespace

const char* ofLogLevelName(ofLogLevel level) {
    switch (level) {
        case OF_LOG_VERBOSE: return "verbose";
        case OF_LOG_NOTICE: return "notice";
        case OF_LOG_WARNING: return "warning";
        case OF_LOG_ERROR: return "error";
        case OF_LOG_FATAL_ERROR: return "fatal";
    }
    // A value outside the enum, such as a cast integer, is labelled "notice".
    return "notice";
}

void ofLog(ofLogLevel level, const std::string& message) {
    writeLine(level, std::string("[") + ofLogLevelName(level) + "] " + message + "\n");
}

void ofLogModule(ofLogLevel level, const std::string& module, const std::string& message) {
    // With an empty module the line has the plain "[level]" prefix rather than "[:level]".
    if (module.empty()) {
        ofLog(level, message);
        return;
    }
    writeLine(level, "[" + module + ":" + ofLogLevelName(level) + "] " + message + "\n");
}

std::string ofVAString(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // The first pass uses a null buffer to get the length only, and it consumes its own copy of
    // the arguments because a va_list cannot be read twice.
    const int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string result;
    // A result of zero (empty output) or a negative one (formatting error) leaves the result
    // empty.
    if (needed > 0) {
        // One extra byte holds vsnprintf's terminating NUL, which assign leaves out.
        std::vector<char> buffer(static_cast<size_t>(needed) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        result.assign(buffer.data(), static_cast<size_t>(needed));
    }
    va_end(args);
    return result;
}
