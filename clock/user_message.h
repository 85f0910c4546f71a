#pragma once

#include <QString>

namespace tidewisp {

enum class MessageButtons { Ok, YesNo };
enum class MessageIcon { None, Exclamation };
enum class MessageAnswer { Ok, Yes, No };

// A box the user must answer with OK before the clock goes on.
struct UserMessage {
    QString text;
    QString caption;
    MessageIcon icon = MessageIcon::None;
    friend bool operator==(const UserMessage&, const UserMessage&) = default;
};

} // namespace tidewisp
