/*
 * Builds, parts and copies groups, which are chains through the follower links. Only the leader
 * stays in the active list, so joining a group unlinks the newcomer, splitting activates the first
 * follower again, and replicating unlinks each follower's copy. A chain moves whole because the
 * links behind its first member are left untouched.
 */
#include "sim/groups.h"

#include <cstring>

namespace {

// The copy's attribute area: as large as the original's, with its bytes.
void Copy_attributes(const Entity* from, Entity* to) {
  if (from->Attributes == nullptr) return;
  to->Create_attributes(from->attribute_size);
  std::memcpy(to->Attributes, from->Attributes, from->attribute_size);
}

}  // namespace

std::string Group_list(const Entity* leader) {
  std::string list;
  for (const Entity* member = leader; member; member = member->follower)
    list += std::to_string(member->number) + " ";
  return list;
}

void GroupBlock::Execute(Entity* entity) {
  if (waiting == nullptr) {
    waiting = entity;
    entity->Set_time(Never);
    // The leader stays in the active list while parked, its next block already set; resuming it
    // takes only a new time.
    entity->Set_block(next_block);
    if (Sim.Tracing()) Sim.Trace(Entity_text(entity) + " waits to group with next entity");
    return;
  }
  Entity* leader = waiting;
  Entity* last = leader;
  while (last->follower) last = last->follower;
  // The newcomer's own chain comes along: if 1 with follower 4 waits and 2 with follower 3
  // arrives, the group is 1 4 2 3.
  last->follower = entity;
  entity->Unlink();
  leader->Set_time(Sim.Now);
  entity->Set_time(Never);
  entity->Set_block(nullptr);
  waiting = nullptr;
  if (!Sim.Tracing()) return;
  Sim.Trace(Entity_text(entity) + " grouped with entity " + std::to_string(leader->number));
  Sim.Trace("   Group now contains entities : " + Group_list(leader));
}

void SplitBlock::Execute(Entity* entity) {
  if (Entity* first = entity->follower) {
    Sim.Activate(first);
    first->Set_time(Sim.Now);
    first->Set_block(alternative);
    Sim.next_time = Sim.Now;
    if (Sim.Tracing()) {
      Sim.Trace(Entity_text(entity) + " splits from entity " + std::to_string(first->number));
      Sim.Trace("   Remaining group contains entities : " + Group_list(first));
    }
    // Cut only now, after the new leader has been activated and traced; the rest of the chain
    // still hangs on it.
    entity->follower = nullptr;
  }
  entity->Set_block(next_block);
}

void ReplicateBlock::Execute(Entity* entity) {
  entity->Set_block(next_block);
  auto* replica = new Entity(Sim.Now, alternative);
  Copy_attributes(entity, replica);
  Entity* last = replica;
  for (const Entity* member = entity->follower; member; member = member->follower) {
    auto* copy = new Entity(Never, nullptr);
    // The constructor put the copy in the active list, where a follower must not be. It has also
    // used up a number: copying 1 with follower 2, when 2 was the last number, gives 3 with
    // follower 4.
    copy->Unlink();
    copy->Picture = member->Picture;
    Copy_attributes(member, copy);
    last->follower = copy;
    last = copy;
  }
  if (!Sim.Tracing()) return;
  Sim.Trace(Entity_text(entity) + " replicates additional entity " +
            std::to_string(replica->number));
  if (entity->follower) {
    Sim.Trace("   Original entity group contains entities : " + Group_list(entity));
    Sim.Trace("   Replica entity group contains entities  : " + Group_list(replica));
  }
}

GroupBlock* Group() { return new GroupBlock; }
SplitBlock* Split() { return new SplitBlock; }
ReplicateBlock* Replicate() { return new ReplicateBlock; }
