#pragma once
// Walking the object model's linked lists without waiting on every link. Items allocated one
// after another (a model's vertices, its faces) mostly lie the same distance apart, so the next
// item's address is guessed from the last step and confirmed against the link. While the guesses
// hold, finding an item costs an addition instead of a load, so the loads of successive items
// overlap; only an item whose link agrees with the guess is ever reached through it.
#include <cstdint>

// The item after `item` (nullptr at the end), as T or const T; `step` carries the last distance
// from call to call and may start at any value.
template <class T, class Item>
[[gnu::always_inline]] inline Item* Next_item(Item* item, T* T::*next, intptr_t& step) {
  Item* const linked = item->*next;
  Item* guess = reinterpret_cast<Item*>(reinterpret_cast<intptr_t>(item) + step);
  if (__builtin_expect(linked == guess, 1)) {
    // The guess, not the link, so that the next address does not wait on the load: hidden from
    // the compiler, which would otherwise take the equal link in its place.
    asm volatile("" : "+r"(guess));
    return guess;
  }
  step = reinterpret_cast<intptr_t>(linked) - reinterpret_cast<intptr_t>(item);
  return linked;
}
