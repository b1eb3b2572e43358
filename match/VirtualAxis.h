#pragma once
// A named number: one axis value of the touch pad, kept by the pad itself.
#include <string>

struct VirtualAxis {
    std::string Name;
    float Value = 0;

    explicit VirtualAxis(std::string name) : Name(std::move(name)) {}
};
