/*
 * Offers the engine button's `buttonName` under the field name "button".
 */
#include "moto/HoldButton.h"

namespace moto {

void HoldButton::Describe(engine::ClassBuilder<HoldButton>& c) { c.field("button", &HoldButton::buttonName); }

}  // namespace moto
