#include "platform/canberra_sound.h"

#include <QFileInfo>

#include <canberra.h>

namespace tidewisp {

CanberraSound::CanberraSound()
{
    if (ca_context_create(&context_) != CA_SUCCESS) {
        context_ = nullptr;
        return;
    }
    ca_context_change_props(context_, CA_PROP_APPLICATION_NAME, "Tidewisp", CA_PROP_APPLICATION_ID, "tidewisp",
                            nullptr);
}

CanberraSound::~CanberraSound()
{
    if (context_)
        ca_context_destroy(context_);
}

bool CanberraSound::playFile(const QString& path)
{
    // The sound server opens the file before the call returns: a named pipe or device would hang the clock
    // there. Only a regular file can be a wave file.
    if (!context_ || !QFileInfo(path).isFile())
        return false;
    const QByteArray file = path.toLocal8Bit();
    return ca_context_play(context_, 0, CA_PROP_MEDIA_FILENAME, file.constData(), CA_PROP_MEDIA_ROLE, "event",
                           CA_PROP_CANBERRA_CACHE_CONTROL, "never", nullptr) == CA_SUCCESS;
}

bool CanberraSound::bell()
{
    if (!context_)
        return false;
    return ca_context_play(context_, 0, CA_PROP_EVENT_ID, "bell", CA_PROP_MEDIA_ROLE, "event", nullptr) == CA_SUCCESS;
}

} // namespace tidewisp
