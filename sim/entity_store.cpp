// Where entities live. A run makes and ends entities all the time (carline a few every cycle, a
// queueing model one per customer), so the store keeps the places of ended entities for the
// next ones instead of handing them back to the heap: a place is taken and given back in a few
// instructions (sim/entity.h).
#include <cstddef>
#include <new>

#include "sim/entity.h"

namespace {

union Place_of_entity {
  Entity_place place;
  alignas(Entity) unsigned char bytes[sizeof(Entity)];
};

}  // namespace

Entity_place* free_entity_places = nullptr;

// Never given back: entities are made for the whole program, and a second model reuses the
// first one's places.
void Add_entity_places() {
  constexpr int Batch = 256;
  auto* batch = static_cast<Place_of_entity*>(::operator new(sizeof(Place_of_entity) * Batch));
  for (int i = 0; i < Batch; ++i) {
    batch[i].place.next_free = free_entity_places;
    free_entity_places = &batch[i].place;
  }
}
