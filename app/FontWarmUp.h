// Reads the font configuration on a thread of its own while the window system connects. Every
// process parses the configuration files once (a few milliseconds) before its first caption can
// be measured; started beside the window system's connection, which waits on the display server
// much of the time, that parse no longer delays the window. Only where Qt takes its fonts from
// fontconfig; elsewhere it does nothing.
#pragma once

#include <thread>

namespace app {

class FontWarmUp
{
public:
    FontWarmUp();
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

    // Waits for the configuration: call it before the first font is looked up, or the window
    // thread would read a second configuration beside this one (and throw one away).
    void finish();

private:
    std::thread m_reader;
};

} // namespace app
