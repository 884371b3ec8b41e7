#pragma once
// Entities, the moving things of a simulation, and the block base: one step of the modelled
// process. An entity knows only its next block and when it is due; its route arises from the links
// between blocks, each of which sends an arriving entity on to its own successor or alternative.
#include <cstdint>
#include <string>
#include <type_traits>

#include "platform/fatal.h"
#include "sim/simulation.h"

class object3d;
class Entity;

// A place in a queue. An entity waits in at most one queue at a time, so it carries its own.
struct Queue_node {
  Entity* entity = nullptr;
  Queue_node* next = nullptr;
};

class Entity {
 public:
  Block* block = nullptr;      // the block the entity runs next; nil = finished
  Real time = 0;               // its next event time; Never while parked
  Entity* next = nullptr;      // link in the active list
  Entity* follower = nullptr;  // next member of its group
  uint16_t number = 0;         // 1, 2, 3 ... in order of creation; wraps to 0 after 65535
  object3d* Picture = nullptr;
  void* Attributes = nullptr;  // the model's attribute area (see Attributes_of)
  uint16_t attribute_size = 0;

  // Made at the head of the active list, due at `time` at `block`, with the next number.
  Entity(Real time, Block* block);
  Entity(const Entity&) = delete;
  Entity& operator=(const Entity&) = delete;

  // Sets the time; a time from Now on that is earlier than the executive's next time becomes the
  // next time, so that the entity is found even when the scan has passed its place.
  virtual void Set_time(Real t);
  virtual void Set_block(Block* b);
  // A new attribute area of `size` bytes, not cleared; an old one is freed with a warning.
  virtual void Create_attributes(uint16_t size);
  // Out of the active list; nothing happens when it is not in it.
  virtual void Unlink();
  // Destroys the followers first, frees the attributes and leaves the active list. The picture is
  // not destroyed: that is the picture blocks' business.
  virtual ~Entity();

  // Entities take their places from a store of their own (below and sim/entity_store.cpp).
  static void* operator new(std::size_t size);
  static void operator delete(void* entity, std::size_t size);

 private:
  friend class Simulation;
  friend class Queue;
  // The link that points at it in the active list (the list's head, or the next link of the
  // entity before it), nil when it is not in the list: leaving the list costs one step.
  Entity** link = nullptr;
  Queue_node queue_node;  // its place while it waits in a queue
};

// The store of entities' places: the places of ended entities, kept for the next ones, and taken
// and given back where entities are made and ended. A model's own entity class of another size,
// and every entity in the sanitizer build (which must see each entity's life from the heap), take
// the heap's places.
struct Entity_place {
  Entity_place* next_free;
};
extern Entity_place* free_entity_places;
void Add_entity_places();  // a batch of new places

#if defined(__SANITIZE_ADDRESS__)
constexpr bool Entities_stored = false;
#else
constexpr bool Entities_stored = true;
#endif

inline void* Entity::operator new(std::size_t size) {
  if (!Entities_stored || size != sizeof(Entity)) return ::operator new(size);
  if (free_entity_places == nullptr) Add_entity_places();
  Entity_place* place = free_entity_places;
  free_entity_places = place->next_free;
  return place;
}

inline void Entity::operator delete(void* entity, std::size_t size) {
  if (!Entities_stored || size != sizeof(Entity)) {
    ::operator delete(entity);
    return;
  }
  auto* place = static_cast<Entity_place*>(entity);
  place->next_free = free_entity_places;
  free_entity_places = place;
}

// The operations the blocks and queues call on every entity, seen where they are called: the
// compiler then calls them directly when the entity is a plain Entity.
inline void Entity::Set_time(Real t) {
  time = t;
  if (t < Sim.next_time && t >= Sim.Now) Sim.next_time = t;  // first the test that most fail
}

inline void Entity::Set_block(Block* b) { block = b; }

inline void Entity::Unlink() {
  if (link == nullptr) return;
  *link = next;
  if (next) next->link = link;
  link = nullptr;
}

inline void Simulation::Activate(Entity* entity) {
  if (entity->link) entity->Unlink();
  entity->link = &active;
  entity->next = active;
  if (active) active->link = &entity->next;
  active = entity;
}

inline Entity::Entity(Real time, Block* block) {
  Set_time(time);
  Set_block(block);
  Sim.Activate(this);
  number = ++Sim.entity_counter;
}

// "Entity " and the entity's number, the start of most trace lines.
std::string Entity_text(const Entity* entity);

// The attribute area seen as the model's own record. Fatal when the entity has no area or a
// smaller one than the record.
template <class Record>
Record& Attributes_of(Entity* entity) {
  static_assert(std::is_trivially_copyable_v<Record>, "an attribute record is plain bytes");
  if (entity->Attributes == nullptr || entity->attribute_size < sizeof(Record))
    Fatal_error(Entity_text(entity) + " has no attributes of " + std::to_string(sizeof(Record)) +
                " bytes");
  return *static_cast<Record*>(entity->Attributes);
}

class Block {
 public:
  Block* next_block = nullptr;  // where an entity goes next; nil = it is destroyed after this block
  Block* alternative = nullptr;  // for balking entities, replicas and split-off groups
  Real count = 0;                // the generator's creations, or a copy of the queue length

  // Blocks are made with new (the block functions do it); the executive frees them at its next
  // Init.
  Block();
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;
  virtual ~Block();

  // The virtual operations: act on an arriving entity (every block does), let one waiting entity
  // go, and say whether Release_waiting should be called now.
  virtual void Execute(Entity* entity) = 0;
  virtual void Release_waiting();
  virtual bool Test();

  void Set_next(Block* b) { next_block = b; }
  void Set_alternative(Block* b) { alternative = b; }

 private:
  friend class Simulation;
  Block* registered_next = nullptr;  // the executive's list of blocks to free
  bool registered = false;
};

// Gives every arriving entity a new attribute area of `size` bytes.
class AttributesBlock : public Block {
 public:
  uint16_t size;
  explicit AttributesBlock(uint16_t size) : size(size) {}
  void Execute(Entity* entity) override;
};

AttributesBlock* Add_attributes(uint16_t size);
