// The pump's own observer: "TO_LOGON_NOTIFY" puts a new logon scene up, "TO_HALL_NOTIFY" a new
// hall scene, followed by the message the payload carries or the device profile's close message.
#pragma once

#include "engine/base/Ref.h"

class MTNotificationImp {
public:
    MTNotificationImp();   // observes both names
    ~MTNotificationImp();  // stops observing

    void onToLogonNotify(engine::Ref* object);
    // The object is an MTData (or none); its str1, when set, is shown instead of the close message.
    void onToHallNotify(engine::Ref* object);
};

inline constexpr const char* kToHallNotify = "TO_HALL_NOTIFY";
inline constexpr const char* kToLogonNotify = "TO_LOGON_NOTIFY";
