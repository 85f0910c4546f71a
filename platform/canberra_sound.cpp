#include "platform/canberra_sound.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QTemporaryFile>
#include <QThreadPool>

#include <canberra.h>
#include <sndfile.h>

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace tidewisp {

// What the clock uses of the two libraries, resolved once; they stay loaded for the rest of the run.
struct CanberraBackend {
    decltype(&ca_context_create) createContext = nullptr;
    decltype(&ca_context_destroy) destroyContext = nullptr;
    decltype(&ca_context_change_props) changeProps = nullptr;
    decltype(&ca_context_open) open = nullptr;
    decltype(&ca_context_play) play = nullptr;
    decltype(&sf_open) openFile = nullptr;
    decltype(&sf_close) closeFile = nullptr;
    decltype(&sf_command) command = nullptr;
    decltype(&sf_readf_float) readFrames = nullptr;
    decltype(&sf_writef_float) writeFrames = nullptr;
    // None when a library or the context could not be had: every sound then fails.
    std::shared_ptr<ca_context> context;

    // The first call loads, from whichever thread; a call while another thread loads waits for it.
    bool ready()
    {
        std::call_once(loaded_, [this] { load(); });
        return context != nullptr;
    }

private:
    void load();
    std::once_flag loaded_;
};

namespace {

template <class Function> bool resolve(QLibrary& library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(library.resolve(name));
    return function != nullptr;
}

// Longer than any alarm anyone wants to hear in full; the cap keeps a mistaken choice (an hour-long recording)
// from filling the temporary folder.
constexpr sf_count_t longestSeconds = 10 * 60;

const char* roleName(CanberraSound::Role role)
{
    return role == CanberraSound::Role::Alarm ? "alarm" : "event";
}

using SoundFile = std::unique_ptr<SNDFILE, decltype(&sf_close)>;

// The sound server's own reader knows only 8- and 16-bit integer waves. Everything the decoder reads (24- and
// 32-bit integer, float, WAVE_FORMAT_EXTENSIBLE, FLAC, Ogg) is written out as a 16-bit wave for it; clipping
// rather than wrapping keeps a float file that goes past full scale from turning into noise.
bool writeSixteenBitCopy(const CanberraBackend& sound, SNDFILE* source, const SF_INFO& info, const QString& target)
{
    SF_INFO outInfo{};
    outInfo.samplerate = info.samplerate;
    outInfo.channels = info.channels;
    outInfo.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    const QByteArray name = QFile::encodeName(target);
    const SoundFile out(sound.openFile(name.constData(), SFM_WRITE, &outInfo), sound.closeFile);
    if (!out)
        return false;
    sound.command(out.get(), SFC_SET_CLIPPING, nullptr, SF_TRUE);
    constexpr sf_count_t chunkFrames = 4096;
    std::vector<float> buffer(static_cast<size_t>(chunkFrames * info.channels));
    sf_count_t left = static_cast<sf_count_t>(info.samplerate) * longestSeconds;
    sf_count_t written = 0;
    while (left > 0) {
        const sf_count_t got = sound.readFrames(source, buffer.data(), std::min(chunkFrames, left));
        if (got <= 0)
            break;
        if (sound.writeFrames(out.get(), buffer.data(), got) != got)
            return false;
        written += got;
        left -= got;
    }
    return written > 0;
}

void playDecoded(const std::shared_ptr<CanberraBackend>& sound, const std::shared_ptr<SNDFILE>& source, SF_INFO info,
                 CanberraSound::Role role)
{
    QTemporaryFile copy(QDir::tempPath() + QStringLiteral("/tidewisp-sound-XXXXXX.wav"));
    if (!copy.open())
        return;
    copy.close();
    if (!writeSixteenBitCopy(*sound, source.get(), info, copy.fileName()))
        return;
    // The sound server opens the file before the call returns and reads it through that handle, so the copy
    // may go as soon as the call is back.
    const QByteArray file = QFile::encodeName(copy.fileName());
    sound->play(sound->context.get(), 0, CA_PROP_MEDIA_FILENAME, file.constData(), CA_PROP_MEDIA_ROLE, roleName(role),
                CA_PROP_CANBERRA_CACHE_CONTROL, "never", nullptr);
}

} // namespace

void CanberraBackend::load()
{
    QLibrary canberra(QStringLiteral("canberra"), 0);
    QLibrary sndfile(QStringLiteral("sndfile"), 1);
    const bool found = resolve(canberra, "ca_context_create", createContext) &&
                       resolve(canberra, "ca_context_destroy", destroyContext) &&
                       resolve(canberra, "ca_context_change_props", changeProps) &&
                       resolve(canberra, "ca_context_open", open) && resolve(canberra, "ca_context_play", play) &&
                       resolve(sndfile, "sf_open", openFile) && resolve(sndfile, "sf_close", closeFile) &&
                       resolve(sndfile, "sf_command", command) && resolve(sndfile, "sf_readf_float", readFrames) &&
                       resolve(sndfile, "sf_writef_float", writeFrames);
    ca_context* created = nullptr;
    if (!found || createContext(&created) != CA_SUCCESS)
        return;
    context.reset(created, destroyContext);
    changeProps(created, CA_PROP_APPLICATION_NAME, "Tidewisp", CA_PROP_APPLICATION_ID, "tidewisp", nullptr);
}

CanberraSound::CanberraSound() : backend_(std::make_shared<CanberraBackend>()) {}

CanberraSound::~CanberraSound() = default;

void CanberraSound::prepare()
{
    if (std::exchange(preparing_, true))
        return;
    // Connecting is what ca_context_play would otherwise do at the first sound, and a slow sound server would
    // hold up the alarm's second; here it holds up nothing.
    QThreadPool::globalInstance()->start([backend = backend_] {
        if (backend->ready())
            backend->open(backend->context.get());
    });
}

bool CanberraSound::playFile(const QString& path, Role role)
{
    // Opening a named pipe or a device would hang the clock: only a regular file can be a sound file.
    if (!QFileInfo(path).isFile() || !backend_->ready())
        return false;
    // Only the header is read here, so that the caller knows at once whether the file is a sound at all; the
    // decoding of the samples runs on a worker thread and never holds up the clock.
    SF_INFO info{};
    const QByteArray name = QFile::encodeName(path);
    SNDFILE* opened = backend_->openFile(name.constData(), SFM_READ, &info);
    if (!opened)
        return false;
    std::shared_ptr<SNDFILE> source(opened, backend_->closeFile);
    if (info.frames <= 0 || info.channels <= 0 || info.samplerate <= 0)
        return false;
    QThreadPool::globalInstance()->start(
        [sound = backend_, source, info, role] { playDecoded(sound, source, info, role); });
    return true;
}

bool CanberraSound::bell()
{
    if (!backend_->ready())
        return false;
    return backend_->play(backend_->context.get(), 0, CA_PROP_EVENT_ID, "bell", CA_PROP_MEDIA_ROLE, "event", nullptr) ==
           CA_SUCCESS;
}

} // namespace tidewisp
