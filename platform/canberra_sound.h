#pragma once

#include <QString>

#include <memory>

struct ca_context;

namespace tidewisp {

// Sound through the desktop's sound server. Plays whole files and never blocks.
class CanberraSound
{
public:
    // What the sound server's volume controls file the stream under.
    enum class Role { Event, Alarm };

    CanberraSound();
    ~CanberraSound();
    CanberraSound(const CanberraSound&) = delete;
    CanberraSound& operator=(const CanberraSound&) = delete;

    // False when the file cannot be played: no server, not a regular file, or nothing the decoder understands.
    bool playFile(const QString& path, Role role);
    // The desktop's bell sound.
    bool bell();

private:
    // Shared with the decoding jobs, which may still be handing a sound over when the platform goes.
    std::shared_ptr<ca_context> context_;
};

} // namespace tidewisp
