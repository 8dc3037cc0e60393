/*
 * Turns two notifications into scene changes. It registers in the constructor and unregisters in
 * the destructor, so the centre keeps no pointer to a deleted observer. For the hall, the scene is
 * replaced first and at most one message follows.
 */
#include "app/MTNotificationImp.h"

#include "app/DF.h"
#include "app/FrontEnd.h"
#include "app/MTData.h"
#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"

MTNotificationImp::MTNotificationImp() {
    auto* center = engine::NotificationCenter::getInstance();
    center->addObserver(this, &MTNotificationImp::onToLogonNotify, kToLogonNotify);
    center->addObserver(this, &MTNotificationImp::onToHallNotify, kToHallNotify);
}

MTNotificationImp::~MTNotificationImp() {
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
}

void MTNotificationImp::onToLogonNotify(engine::Ref*) {
    kelp::replaceRunningScene(kelp::createLogonScene());
}

void MTNotificationImp::onToHallNotify(engine::Ref* object) {
    kelp::replaceRunningScene(kelp::createHallScene());
    // No object, or one of another type, gives null here and falls through to the stored message.
    const auto* data = dynamic_cast<const MTData*>(object);
    if (data != nullptr && !data->str1.empty()) {
        kelp::showToast(data->str1);
        engine::logInfo("close message = %s", data->str1.c_str());
        // Leaves closeMessage as it was, so a later notification without text can still show it.
        return;
    }
    DF* df = DF::shared();
    if (!df->closeMessage.empty()) {
        kelp::showToast(df->closeMessage);
        engine::logInfo("close message = %s", df->closeMessage.c_str());
        // Emptied once shown, so the next hall notification does not repeat it.
        df->closeMessage.clear();
    }
}
