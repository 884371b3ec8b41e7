#pragma once
// The picture blocks: each gives an arriving entity a picture, takes it away, hangs it under
// another object, moves, scales or colours it, or joins and parts the pictures of grouped
// entities, and sends the entity on to its next block in the same instant. An entity without a
// picture passes every one of them unchanged.
//
// A picture is a copy of a template object made by Assign_picture3d, and belongs to its entity
// until Dispose_picture3d destroys it; a picture whose entity ends otherwise stays in the world
// where it was last shown.
#include <cstdint>

#include "geometry/object3d.h"
#include "sim/entity.h"
#include "sim/groups.h"

// A copy of the template becomes the entity's picture; a picture it had before is left where it
// stands.
class AssignPictureBlock : public Block {
 public:
  object3d* picture_template;
  explicit AssignPictureBlock(object3d* picture_template) : picture_template(picture_template) {}
  void Execute(Entity* entity) override;
};

class DisposePictureBlock : public Block {
 public:
  void Execute(Entity* entity) override;
};

// The picture becomes a child of the parent, and follows its moves.
class AttachPictureBlock : public Block {
 public:
  object3d* parent;
  explicit AttachPictureBlock(object3d* parent) : parent(parent) {}
  void Execute(Entity* entity) override;
};

class DetachPictureBlock : public Block {
 public:
  object3d* parent;
  explicit DetachPictureBlock(object3d* parent) : parent(parent) {}
  void Execute(Entity* entity) override;
};

class TranslatePictureBlock : public Block {
 public:
  Real dx, dy, dz;
  TranslatePictureBlock(Real dx, Real dy, Real dz) : dx(dx), dy(dy), dz(dz) {}
  void Execute(Entity* entity) override;
};

// Scales the picture about its reference point.
class ScalePictureBlock : public Block {
 public:
  Real sx, sy, sz;
  ScalePictureBlock(Real sx, Real sy, Real sz) : sx(sx), sy(sy), sz(sz) {}
  void Execute(Entity* entity) override;
};

class ColourPictureBlock : public Block {
 public:
  uint8_t colour;  // a hue, 0 to 15
  Real intensity;  // 0 to 1
  ColourPictureBlock(uint8_t colour, Real intensity) : colour(colour), intensity(intensity) {}
  void Execute(Entity* entity) override;
};

// A group block whose arriving entity's picture becomes a child of the waiting entity's, so that
// the group moves as one.
class GroupPictureBlock : public GroupBlock {
 public:
  void Execute(Entity* entity) override;
};

// A split block that first takes the first follower's picture from under the leader's.
class SplitPictureBlock : public SplitBlock {
 public:
  void Execute(Entity* entity) override;
};

AssignPictureBlock* Assign_picture3d(object3d* picture_template);
DisposePictureBlock* Dispose_picture3d();
AttachPictureBlock* Attach_picture3d(object3d* parent);
DetachPictureBlock* Detach_picture3d(object3d* parent);
TranslatePictureBlock* Translate_picture3d(Real dx, Real dy, Real dz);
ScalePictureBlock* Scale_picture3d(Real sx, Real sy, Real sz);
// A colour outside 0 to 15, or else an intensity outside 0 to 1, stops the program.
ColourPictureBlock* Change_picture3d_colour(int colour, Real intensity);
GroupPictureBlock* Group_picture3d();
SplitPictureBlock* Split_picture3d();
