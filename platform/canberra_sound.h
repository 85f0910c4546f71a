#pragma once

#include <QString>

struct ca_context;

namespace tidewisp {

// Sound through the desktop's sound server. Plays whole files and never blocks.
class CanberraSound
{
public:
    CanberraSound();
    ~CanberraSound();
    CanberraSound(const CanberraSound&) = delete;
    CanberraSound& operator=(const CanberraSound&) = delete;

    // False when the file cannot be played.
    bool playFile(const QString& path);
    // The desktop's bell sound.
    bool bell();

private:
    ca_context* context_ = nullptr;
};

} // namespace tidewisp
