#include "game/panels/BankruptProtectManager.h"

namespace kelp {

BankruptProtectManager* BankruptProtectManager::create() {
    return engine::createAutoreleased<BankruptProtectManager>();
}

bool BankruptProtectManager::init() {
    if (!Node::init()) return false;
    setVisible(false);
    return true;
}

void BankruptProtectManager::show(TipType type, int seconds, int amount) {
    setVisible(true);
    tipType_ = type;
    if (amount != 0) reliefAmount_ = amount;
    if (type == kOffer) secondsLeft_ = seconds;
}

}  // namespace kelp
