#pragma once

#include <QString>

#include <memory>

namespace tidewisp {

struct CanberraBackend;

// Sound through the desktop's sound server. Plays whole files and never blocks.
//
// The sound server's library and the decoder (with the codecs it pulls in) are loaded on first use, not with the
// program: most runs of the clock never sound at all, and linking them would cost every start. prepare() loads
// them ahead of a sound that must start on time.
class CanberraSound
{
public:
    // What the sound server's volume controls file the stream under.
    enum class Role { Event, Alarm };

    CanberraSound();
    ~CanberraSound();
    CanberraSound(const CanberraSound&) = delete;
    CanberraSound& operator=(const CanberraSound&) = delete;

    // Loads the libraries and connects to the sound server on a worker thread; nothing when that was done before.
    void prepare();
    // False when the file cannot be played: no server, not a regular file, or nothing the decoder understands.
    bool playFile(const QString& path, Role role);
    // The desktop's bell sound.
    bool bell();

private:
    // Shared with the worker threads, which may still be loading or handing a sound over when the platform goes.
    std::shared_ptr<CanberraBackend> backend_;
    bool preparing_ = false;
};

} // namespace tidewisp
