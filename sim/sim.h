#pragma once
// Everything a model builder needs of the simulation kernel.
#include "sim/continuous.h"
#include "sim/entity.h"
#include "sim/generation.h"
#include "sim/groups.h"
#include "sim/level_crossing.h"
#include "sim/queue.h"
#include "sim/resource.h"
#include "sim/seize.h"
#include "sim/simulation.h"
