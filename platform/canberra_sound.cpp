#include "platform/canberra_sound.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QThreadPool>

#include <canberra.h>
#include <sndfile.h>

#include <algorithm>
#include <vector>

namespace tidewisp {

namespace {

// Longer than any alarm anyone wants to hear in full; the cap keeps a mistaken choice (an hour-long recording)
// from filling the temporary folder.
constexpr sf_count_t longestSeconds = 10 * 60;

const char* roleName(CanberraSound::Role role)
{
    return role == CanberraSound::Role::Alarm ? "alarm" : "event";
}

struct SndfileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using SoundFile = std::unique_ptr<SNDFILE, SndfileCloser>;

// The sound server's own reader knows only 8- and 16-bit integer waves. Everything the decoder reads (24- and
// 32-bit integer, float, WAVE_FORMAT_EXTENSIBLE, FLAC, Ogg) is written out as a 16-bit wave for it; clipping
// rather than wrapping keeps a float file that goes past full scale from turning into noise.
bool writeSixteenBitCopy(SNDFILE* source, const SF_INFO& info, const QString& target)
{
    SF_INFO outInfo{};
    outInfo.samplerate = info.samplerate;
    outInfo.channels = info.channels;
    outInfo.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    const QByteArray name = QFile::encodeName(target);
    const SoundFile out(sf_open(name.constData(), SFM_WRITE, &outInfo));
    if (!out)
        return false;
    sf_command(out.get(), SFC_SET_CLIPPING, nullptr, SF_TRUE);
    constexpr sf_count_t chunkFrames = 4096;
    std::vector<float> buffer(static_cast<size_t>(chunkFrames * info.channels));
    sf_count_t left = static_cast<sf_count_t>(info.samplerate) * longestSeconds;
    sf_count_t written = 0;
    while (left > 0) {
        const sf_count_t got = sf_readf_float(source, buffer.data(), std::min(chunkFrames, left));
        if (got <= 0)
            break;
        if (sf_writef_float(out.get(), buffer.data(), got) != got)
            return false;
        written += got;
        left -= got;
    }
    return written > 0;
}

void playDecoded(std::shared_ptr<ca_context> context, std::shared_ptr<SNDFILE> source, SF_INFO info,
                 CanberraSound::Role role)
{
    QTemporaryFile copy(QDir::tempPath() + QStringLiteral("/tidewisp-sound-XXXXXX.wav"));
    if (!copy.open())
        return;
    copy.close();
    if (!writeSixteenBitCopy(source.get(), info, copy.fileName()))
        return;
    // The sound server opens the file before the call returns and reads it through that handle, so the copy
    // may go as soon as the call is back.
    const QByteArray file = QFile::encodeName(copy.fileName());
    ca_context_play(context.get(), 0, CA_PROP_MEDIA_FILENAME, file.constData(), CA_PROP_MEDIA_ROLE, roleName(role),
                    CA_PROP_CANBERRA_CACHE_CONTROL, "never", nullptr);
}

} // namespace

CanberraSound::CanberraSound()
{
    ca_context* context = nullptr;
    if (ca_context_create(&context) != CA_SUCCESS)
        return;
    context_.reset(context, ca_context_destroy);
    ca_context_change_props(context, CA_PROP_APPLICATION_NAME, "Tidewisp", CA_PROP_APPLICATION_ID, "tidewisp", nullptr);
}

CanberraSound::~CanberraSound() = default;

bool CanberraSound::playFile(const QString& path, Role role)
{
    // Opening a named pipe or a device would hang the clock: only a regular file can be a sound file.
    if (!context_ || !QFileInfo(path).isFile())
        return false;
    // Only the header is read here, so that the caller knows at once whether the file is a sound at all; the
    // decoding of the samples runs on a worker thread and never holds up the clock.
    SF_INFO info{};
    const QByteArray name = QFile::encodeName(path);
    SNDFILE* opened = sf_open(name.constData(), SFM_READ, &info);
    if (!opened)
        return false;
    std::shared_ptr<SNDFILE> source(opened, sf_close);
    if (info.frames <= 0 || info.channels <= 0 || info.samplerate <= 0)
        return false;
    QThreadPool::globalInstance()->start(
        [context = context_, source, info, role] { playDecoded(context, source, info, role); });
    return true;
}

bool CanberraSound::bell()
{
    if (!context_)
        return false;
    return ca_context_play(context_.get(), 0, CA_PROP_EVENT_ID, "bell", CA_PROP_MEDIA_ROLE, "event", nullptr) ==
           CA_SUCCESS;
}

} // namespace tidewisp
