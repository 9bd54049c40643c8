// The base library's debug log: one line at debug level in the platform's
// log under the tag "BASE", so nothing shows in normal play (the log's
// threshold is above debug unless `--log debug`).
//
// Callers never pass a request body, an app key, an app secret or the
// signing key: request bodies carry credentials.
#pragma once

class LogUtil {
public:
    static constexpr int kBufferSize = 16384;

    // Formats into a buffer of kBufferSize bytes (longer messages are cut)
    // and writes the text as it is (it is never used as a format again).
    static void print(const char* format, ...) __attribute__((format(printf, 1, 2)));
};
