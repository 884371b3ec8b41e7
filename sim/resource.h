#pragma once
// A resource: a number of units that entities seize and release, shown (when the model gives it
// places and images) as a 2D image per unit drawn in XOR mode on the screen.
#include <cstdint>
#include <string>
#include <string_view>

#include "sim/entity.h"
#include "sim/time_average.h"

// A display place of a unit. The 3D display of resources fills in the two pictures; the 2D
// display uses the screen position. A resource frees its places.
struct Place {
  int16_t x = 0;
  int16_t y = 0;
  object3d* idle_picture = nullptr;
  object3d* busy_picture = nullptr;
  uint8_t free = 1;  // 1 = no unit shown here
  Place* next = nullptr;
};

struct Unit {
  Entity* holder = nullptr;  // nil = free
  Unit* next = nullptr;
  Place* place = nullptr;
};

// A 2D image: two 16-bit words, the width and the height, then width x height colour bytes row by
// row. It is drawn by XOR, so colour 0 leaves the screen as it is and a second draw erases it.
using Image = const uint8_t*;

// Draws an image with its top-left corner at (x, y) of the 320x240 page on screen, by XOR through
// the card's planes; the parts off the page are left out.
void Xor_image(Image image, int x, int y);
// The image centred at the place (its halves rounded), the mouse pointer hidden meanwhile.
void Xor_image_centred(Image image, const Place& place);

class Resource {
 public:
  Unit* units = nullptr;
  Place* places = nullptr;  // newest first
  Real capacity = 0;
  Real in_use = 0;
  int16_t pending_removals = 0;  // decreases still owed because every unit was busy
  std::string name = " ";
  Image busy_image = nullptr;
  Image idle_image = nullptr;
  // For the run's report (TALON_REPORT): its name there (empty: the trace name), the entities
  // that took a unit while the run was measured, and its units in use, its queue (the entities
  // waiting at its SEIZE blocks) and its capacity over time.
  std::string report_name;
  Real seized = 0;
  Time_average in_use_measure, queue_measure, capacity_measure;

  // `capacity` free units without places; a negative capacity becomes 0 with a warning.
  explicit Resource(int16_t capacity);
  Resource(const Resource&) = delete;
  Resource& operator=(const Resource&) = delete;
  virtual ~Resource();

  virtual void Set_name(std::string_view new_name);  // keeps the first 10 characters
  // Its name in the run's report, of any length; the trace keeps the name of Set_name.
  void Set_report_name(std::string_view new_name) { report_name = new_name; }
  // Gives the first free unit to the entity; false when none is free.
  virtual bool Seize_unit(Entity* entity);
  // Frees the first unit the entity holds, and removes a unit owed by a decrease; false when the
  // entity holds none.
  virtual bool Release_unit(Entity* entity);
  virtual void Add_unit();
  // Removes the first free unit; when every unit is busy the removal is owed until a release.
  virtual void Remove_unit();
  virtual void Set_busy_image(Image image);
  virtual void Set_idle_image(Image image);
  // Draws the unit's image for its state at its place, centred there, by XOR.
  virtual void Draw_unit(Unit* unit);

  Unit* Free_unit() const;                         // the first free unit, or nil
  Unit* Unit_held_by(const Entity* entity) const;  // the first unit the entity holds, or nil
  Place* Free_place() const;                       // the first place without a unit, or nil

  // Every resource alive, in the order they were made: those the run's report describes.
  static Resource* First() { return first_; }
  Resource* Next() const { return next_; }

 protected:
  // A unit was taken: counted while the run is measured.
  void Count_seizure() {
    if (Sim.Now >= Sim.statistics_start) seized += 1;
  }

 private:
  void Draw_all_units();
  Unit* spare_units = nullptr;  // records of removed units, for the next Add_unit
  friend class Simulation;
  Real queue_now = 0;  // entities waiting at its SEIZE blocks, tallied by the report's sample
  static inline Resource* first_ = nullptr;
  static inline Resource* last_ = nullptr;
  Resource* next_ = nullptr;
  Resource* previous_ = nullptr;
};

// Seen where the SEIZE and RELEASE blocks call them, as the queue's operations are.
inline Unit* Resource::Free_unit() const {
  Unit* unit = units;
  while (unit && unit->holder) unit = unit->next;
  return unit;
}

inline Unit* Resource::Unit_held_by(const Entity* entity) const {
  Unit* unit = units;
  while (unit && unit->holder != entity) unit = unit->next;
  return unit;
}

inline void Resource::Draw_unit(Unit* unit) {
  if (unit->place == nullptr) return;
  Image image = unit->holder ? busy_image : idle_image;
  if (image) Xor_image_centred(image, *unit->place);
}

inline bool Resource::Seize_unit(Entity* entity) {
  Unit* unit = Free_unit();
  if (unit == nullptr) return false;
  Draw_unit(unit);
  unit->holder = entity;
  Draw_unit(unit);
  in_use += 1;
  Count_seizure();
  return true;
}

inline bool Resource::Release_unit(Entity* entity) {
  if (entity == nullptr) return false;
  Unit* unit = Unit_held_by(entity);
  if (unit == nullptr) return false;
  Draw_unit(unit);
  unit->holder = nullptr;
  Draw_unit(unit);
  in_use -= 1;
  if (pending_removals >= 1) {
    pending_removals -= 1;
    Remove_unit();
  }
  return true;
}
