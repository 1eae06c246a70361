#pragma once

// The system's font configuration read on a thread of its own while Qt
// connects to the display, instead of at the first text a form measures.

#include <thread>

namespace velmo {

// Qt's font database on Linux is fontconfig, whose start-up parses its XML
// files: several milliseconds that the first measured text would wait for.
// The read starts at construction and is waited for at destruction, so that
// it has ended before the application measures text; fontconfig keeps the
// result for Qt. Does nothing where fontconfig is not loaded.
class FontConfigWarmUp {
public:
    FontConfigWarmUp();
    ~FontConfigWarmUp();
    FontConfigWarmUp(const FontConfigWarmUp&) = delete;
    FontConfigWarmUp& operator=(const FontConfigWarmUp&) = delete;

private:
    std::thread thread_;
};

}  // namespace velmo
