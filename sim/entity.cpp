#include "sim/entity.h"

#include <new>

#include "platform/dos.h"

void Entity::Create_attributes(uint16_t size) {
  if (Attributes) {
    ::operator delete(Attributes);
    Writeln("WARNING! Attributes already existed for this entity.");
    Writeln("Old attributes lost");
    Sim.Trace("WARNING! Attributes already existed for this entity");
    Sim.Trace("Old attributes lost");
  }
  Attributes = ::operator new(size);
  attribute_size = size;
}

namespace {

// Apart from the destructor, so that the compiler does not build the followers' destructors into
// it, with the registers they need saved for the lone entities that most are.
[[gnu::noinline]] void Destroy_group(Entity* first_follower) { delete first_follower; }

}  // namespace

Entity::~Entity() {
  if (follower) Destroy_group(follower);
  if (Attributes) ::operator delete(Attributes);
  Unlink();
}

std::string Entity_text(const Entity* entity) { return "Entity " + std::to_string(entity->number); }

Block::Block() {
  if (!Sim.initialised) return;
  registered_next = Sim.blocks;
  Sim.blocks = this;
  registered = true;
}

Block::~Block() {
  if (!registered) return;
  Block** link = &Sim.blocks;
  while (*link != this) link = &(*link)->registered_next;
  *link = registered_next;
}

// Out of line, so that the scan of waiting blocks, which seldom meets a block without its own,
// does not test for them first.
void Block::Release_waiting() {}
bool Block::Test() { return false; }

void AttributesBlock::Execute(Entity* entity) {
  entity->Create_attributes(size);
  entity->Set_block(next_block);
  if (Sim.Tracing()) Sim.Trace(Entity_text(entity) + " has attributes created");
}

AttributesBlock* Add_attributes(uint16_t size) { return new AttributesBlock(size); }
