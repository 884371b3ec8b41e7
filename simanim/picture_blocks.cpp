/*
 * Carries out the picture blocks and the functions that create them. Each Execute changes the
 * entity's picture if there is one, sets the next block and, except when detaching, can write a
 * trace line. Grouping and splitting change the picture tree first and leave the entities
 * themselves to the base block. The blocks keep plain pointers to templates and parents, which
 * must therefore live as long as entities can arrive.
 */
#include "simanim/picture_blocks.h"

#include <string>

#include "platform/fatal.h"
#include "platform/real_text.h"

namespace {

std::string Three_reals(Real x, Real y, Real z) {
  return Real_text(x) + ", " + Real_text(y) + ", " + Real_text(z);
}

}  // namespace

void AssignPictureBlock::Execute(Entity* entity) {
  auto* picture = new object3d;
  // Each arrival gets an object of its own, so later blocks move or colour that object and not the
  // template.
  picture->Copy(picture_template);
  entity->Picture = picture;
  entity->Set_block(next_block);
  if (Sim.Tracing()) Sim.Trace(Entity_text(entity) + " assigned 3d picture.");
}

void DisposePictureBlock::Execute(Entity* entity) {
  if (object3d* picture = entity->Picture) {
    picture->Destroy();
    delete picture;
  }
  // Later picture blocks test this pointer, so it must not keep pointing at the deleted object.
  entity->Picture = nullptr;
  entity->Set_block(next_block);
  if (Sim.Tracing()) Sim.Trace(Entity_text(entity) + " disposed 3d picture");
}

void AttachPictureBlock::Execute(Entity* entity) {
  if (entity->Picture) parent->Add_child(entity->Picture);
  entity->Set_block(next_block);
  if (Sim.Tracing()) Sim.Trace(Entity_text(entity) + " added as child");
}

void DetachPictureBlock::Execute(Entity* entity) {
  if (entity->Picture) parent->Remove_child(entity->Picture);
  entity->Set_block(next_block);
}

void TranslatePictureBlock::Execute(Entity* entity) {
  if (entity->Picture) entity->Picture->Translate(dx, dy, dz);
  entity->Set_block(next_block);
  if (Sim.Tracing()) Sim.Trace(Entity_text(entity) + " translated by " + Three_reals(dx, dy, dz));
}

void ScalePictureBlock::Execute(Entity* entity) {
  if (entity->Picture) entity->Picture->Scale(sx, sy, sz);
  entity->Set_block(next_block);
  if (Sim.Tracing()) Sim.Trace(Entity_text(entity) + " scaled by " + Three_reals(sx, sy, sz));
}

void ColourPictureBlock::Execute(Entity* entity) {
  // The next block is set before the early return, so an entity without a picture still moves on,
  // here without a trace line.
  entity->Set_block(next_block);
  if (entity->Picture == nullptr) return;
  entity->Picture->Set_colour(colour, intensity);
  if (Sim.Tracing())
    Sim.Trace(Entity_text(entity) + " changes colour to " + std::to_string(colour) +
              ", intensity " + Real_text(intensity));
}

void GroupPictureBlock::Execute(Entity* entity) {
  // Nobody is waiting when a group's first entity arrives, so there is nothing to join yet. The
  // pictures are joined before the base call, which may change who is waiting.
  if (waiting && waiting->Picture && entity->Picture) waiting->Picture->Add_child(entity->Picture);
  GroupBlock::Execute(entity);
}

void SplitPictureBlock::Execute(Entity* entity) {
  Entity* first = entity->follower;
  // The follower link is read before the base call splits the entities.
  if (first && entity->Picture && first->Picture) entity->Picture->Remove_child(first->Picture);
  SplitBlock::Execute(entity);
}

AssignPictureBlock* Assign_picture3d(object3d* picture_template) {
  return new AssignPictureBlock(picture_template);
}
DisposePictureBlock* Dispose_picture3d() { return new DisposePictureBlock; }
AttachPictureBlock* Attach_picture3d(object3d* parent) { return new AttachPictureBlock(parent); }
DetachPictureBlock* Detach_picture3d(object3d* parent) { return new DetachPictureBlock(parent); }

TranslatePictureBlock* Translate_picture3d(Real dx, Real dy, Real dz) {
  return new TranslatePictureBlock(dx, dy, dz);
}

ScalePictureBlock* Scale_picture3d(Real sx, Real sy, Real sz) {
  return new ScalePictureBlock(sx, sy, sz);
}

ColourPictureBlock* Change_picture3d_colour(int colour, Real intensity) {
  // The check is made on the int, because narrowing first would turn 256 into a valid 0.
  if (colour < 0 || colour > 15)
    Fatal_error("Error in Change_picture3d_colour - colour out of range 0-15.");
  if (intensity < 0 || intensity > 1)
    Fatal_error("Error in Change_picture3d_colour - intensity out of range 0-1.");
  return new ColourPictureBlock(static_cast<uint8_t>(colour), intensity);
}

GroupPictureBlock* Group_picture3d() { return new GroupPictureBlock; }
SplitPictureBlock* Split_picture3d() { return new SplitPictureBlock; }
