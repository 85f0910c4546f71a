#pragma once

namespace tidewisp {

// Why a sound plays: the desktop's volume controls treat an alarm apart from the other event sounds.
enum class SoundRole { Alarm, Chime };

} // namespace tidewisp
