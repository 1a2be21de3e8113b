#pragma once
// Line-oriented logger: "[module:level] message", or "[level] message" without a
// module. Verbose, notice and warning go to standard output; error and fatal to
// standard error. Each call writes one whole line, even from several threads.
#include <string>

enum ofLogLevel { OF_LOG_VERBOSE, OF_LOG_NOTICE, OF_LOG_WARNING, OF_LOG_ERROR, OF_LOG_FATAL_ERROR };

const char* ofLogLevelName(ofLogLevel level);
void ofLog(ofLogLevel level, const std::string& message);
void ofLogModule(ofLogLevel level, const std::string& module, const std::string& message);

// printf-style formatting into a std::string.
std::string ofVAString(const char* format, ...) __attribute__((format(printf, 1, 2)));
