#pragma once
// Everything a model builder needs to animate a simulation: entity pictures and the blocks that
// change them, en-route motion, queues that line their pictures up, and resources shown at
// places in the scene.
#include "simanim/animation.h"
#include "simanim/en_route.h"
#include "simanim/picture_blocks.h"
#include "simanim/queue_layout.h"
#include "simanim/resource3d.h"
