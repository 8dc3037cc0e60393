// What a user manager reports after each change it applies, with the values from before it.
#pragma once

#include "room/IClientUserItem.h"

class IUserManagerSink {
public:
    virtual ~IUserManagerSink() = default;
    virtual void OnUserItemAcitve(IClientUserItem* user) = 0;
    virtual void OnUserItemDelete(IClientUserItem* user) = 0;
    virtual void OnUserFaceUpdate(IClientUserItem* user) = 0;
    virtual void OnUserItemUpdate(IClientUserItem* user, const tagUserScore& previous) = 0;
    virtual void OnUserItemUpdate(IClientUserItem* user, const tagUserStatus& previous) = 0;
    virtual void OnUserItemUpdate(IClientUserItem* user, const tagUserAttrib& previous) = 0;
};
