/*
 * Guards the game's two coin callbacks, so that a shop used before they are connected logs an
 * error instead of calling an empty function.
 */
#include "moto/Wallet.h"

#include "engine/core/Engine.h"

namespace moto {

int Wallet::balance() {
    if (!connected()) {
        engine_.log().error("moto: no coins balance is connected to the shops");
        return 0;
    }
    return read();
}

bool Wallet::spend(int price) {
    if (!connected()) {
        engine_.log().errorf("moto: no coins balance is connected to the shops; a purchase of {} is refused", price);
        return false;
    }
    // A negative price is refused because add(-price) would pay coins out.
    if (price < 0 || read() < price) return false;
    add(-price);
    return true;
}

}  // namespace moto
