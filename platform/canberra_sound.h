#pragma once

#include <QString>

struct ca_context;

namespace tidewisp {

// Sound through the desktop's sound server. Plays whole files, never blocks, and is silent when there is no
// server or the file cannot be played.
class CanberraSound
{
public:
    CanberraSound();
    ~CanberraSound();
    CanberraSound(const CanberraSound&) = delete;
    CanberraSound& operator=(const CanberraSound&) = delete;

    void playFile(const QString& path);
    // The desktop's bell sound.
    bool bell();

private:
    ca_context* context_ = nullptr;
};

} // namespace tidewisp
