// Where entities live. A run makes and ends entities all the time (carline a few every cycle, a
// queueing model one per customer), so the store keeps the places of ended entities for the
// next ones instead of handing them back to the heap: a place is taken and given back in a few
// instructions. A model's own entity class of another size, and every entity in the sanitizer
// build (which must see each entity's life from the heap), take the heap's places.
#include <cstddef>
#include <new>

#include "sim/entity.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool Stored = false;
#else
constexpr bool Stored = true;
#endif

union Place_of_entity {
  Place_of_entity* next_free;
  alignas(Entity) unsigned char bytes[sizeof(Entity)];
};

Place_of_entity* free_places = nullptr;

// A batch of new places, chained into the free list; never given back (entities are made for
// the whole program, and a second model reuses the first one's places).
void Add_places() {
  constexpr int Batch = 256;
  auto* batch = static_cast<Place_of_entity*>(::operator new(sizeof(Place_of_entity) * Batch));
  for (int i = 0; i < Batch; ++i) {
    batch[i].next_free = free_places;
    free_places = &batch[i];
  }
}

}  // namespace

void* Entity::operator new(std::size_t size) {
  if (!Stored || size != sizeof(Entity)) return ::operator new(size);
  if (free_places == nullptr) Add_places();
  Place_of_entity* place = free_places;
  free_places = place->next_free;
  return place;
}

void Entity::operator delete(void* entity, std::size_t size) {
  if (!Stored || size != sizeof(Entity)) {
    ::operator delete(entity);
    return;
  }
  auto* place = static_cast<Place_of_entity*>(entity);
  place->next_free = free_places;
  free_places = place;
}
