/*
 * Turns a scene file's text into the enum; an empty return means success, any other text names the
 * accepted words and leaves out unchanged.
 */
#include "match/ControlMovementDirection.h"

#include "engine/json/Json.h"

std::string ReadValue(const engine::Json& j, ControlMovementDirection& out, engine::LoadContext&) {
    if (j == "Horizontal") out = ControlMovementDirection::Horizontal;
    else if (j == "Vertical") out = ControlMovementDirection::Vertical;
    else if (j == "Both") out = ControlMovementDirection::Both;
    else return "a movement direction: \"Horizontal\", \"Vertical\" or \"Both\"";
    return {};
}
