#pragma once
// Entities that travel together: a leader and the chain of its followers. Only the leader takes
// part in the simulation; followers are carried until the group is split or destroyed.
#include "sim/entity.h"

// Joins the next arriving entity (with its own followers) behind the one waiting here; the leader
// then goes on.
class GroupBlock : public Block {
 public:
  Entity* waiting = nullptr;
  void Execute(Entity* entity) override;
};

// Parts a leader from its followers: the first follower leads the rest to the alternative block,
// the leader goes on alone.
class SplitBlock : public Block {
 public:
  void Execute(Entity* entity) override;
};

// Makes a copy of an entity and its group, due now at the alternative block; the copies of
// followers share their pictures, and every copy gets a copy of the attribute bytes.
class ReplicateBlock : public Block {
 public:
  void Execute(Entity* entity) override;
};

GroupBlock* Group();
SplitBlock* Split();
ReplicateBlock* Replicate();

// The numbers of a group's members, leader first, each followed by a space.
std::string Group_list(const Entity* leader);
