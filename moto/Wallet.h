#pragma once
// Where the shops of the motorbike menu take coins from. The template keeps no
// balance of its own: the game connects `read` and `add` to its balance (one
// read-add-store per change) before a shop is used. Reached as engine.service<moto::Wallet>().
#include "engine/core/Service.h"

#include <functional>

namespace engine {
class Engine;
}

namespace moto {

class Wallet : public engine::Service {
public:
    explicit Wallet(engine::Engine& engine) : engine_(engine) {}

    // The balance, and a change of it by `amount` (negative to spend) that returns the
    // new balance. Set by the game.
    std::function<int()> read;
    std::function<int(int amount)> add;

    bool connected() const { return read && add; }
    // The balance now, or 0 with an error when nothing is connected.
    int balance();
    // Takes `price` when the balance covers it; false (nothing taken) otherwise, and
    // with an error in the log when nothing is connected.
    bool spend(int price);

private:
    engine::Engine& engine_;
};

}  // namespace moto
