#pragma once
// Objects that repeat another exactly, as copies of one model waiting at one place do: the same
// vertices at the same world places in the same order, and the same faces in the same order,
// each with the same normal and corners at the same places. Under one view such objects project
// and classify alike, so a frame's walk projects the first of them it meets and copies its
// results to the others (its colours are not part of it: they are the fill's).
//
// What an object was last found to repeat is kept until either object changes (geometry/walk.h).

#include "geometry/object3d.h"
#include "geometry/projection.h"

// Whether walks look for repeats: true unless a test compares the pictures without.
extern bool Find_repeats;

// A walk of the world starts (Start_walk): no object met yet.
void Start_repeats();

// The object met earlier in this walk that `object` (its changes noted) repeats, whose clip
// answer `answer` then takes; else nullptr, and `object` is met now, to be repeated by those
// after it once Answer_repeats has its projection's answer.
const object3d* Repeated_object(object3d& object, Clip_request& answer);
void Answer_repeats(const object3d& object, const Clip_request& answer);

// The projected vertices of `from` onto those of `to`, which repeats it.
void Copy_projection(const object3d& from, object3d& to);
