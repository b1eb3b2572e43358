#pragma once
// Holds the index of the current road segment (`roadIndex`, from its base) for the
// road's checkpoint triggers, which alone change it.
#include "moto/RoadIndexHolder.h"

class RoadManager : public moto::RoadIndexHolder {};
