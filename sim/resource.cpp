/*
 * Keeps a resource's units and places in linked lists and shows the units by XOR drawing on the
 * page on screen. Swapping a picture takes two draws, the first erasing the old one and the second
 * making the new, so the fields that Draw_unit reads must still match the screen when the erasing
 * draw runs. A removed unit's record goes to a spare list, where the next Add_unit looks first.
 */
#include "sim/resource.h"

#include <cstring>

#include "platform/dos.h"
#include "platform/ports.h"
#include "platform/vga.h"
#include "viewer/mouse_driver.h"

namespace {

constexpr int Page_width = 320;
constexpr int Page_height = 240;
constexpr int Bytes_per_row = Page_width / 4;

uint16_t Image_word(Image image, int index) {
  uint16_t word;
  std::memcpy(&word, image + 2 * index, sizeof word);
  return word;
}

// The start address of the page on screen, read back from the CRT controller.
uint16_t Shown_page() {
  Port_out(0x3D4, 0x0C);
  uint16_t high = Port_in(0x3D5);
  Port_out(0x3D4, 0x0D);
  return static_cast<uint16_t>(high << 8 | Port_in(0x3D5));
}

}  // namespace

void Xor_image_centred(Image image, const Place& place) {
  Hide_mouse();
  // Halves round up: an image 15 wide at place.x 100 starts at 100 - 16 / 2 = 92.
  Xor_image(image, place.x - (Image_word(image, 0) + 1) / 2,
            place.y - (Image_word(image, 1) + 1) / 2);
  Show_mouse();
}

void Xor_image(Image image, int x, int y) {
  int width = Image_word(image, 0);
  int height = Image_word(image, 1);
  const uint8_t* pixels = image + 4;
  uint16_t page = Shown_page();
  for (int row = 0; row < height; ++row) {
    int screen_y = y + row;
    if (screen_y < 0 || screen_y >= Page_height) continue;
    for (int column = 0; column < width; ++column) {
      int screen_x = x + column;
      uint8_t colour = pixels[row * width + column];
      if (colour == 0 || screen_x < 0 || screen_x >= Page_width) continue;
      int plane = screen_x & 3;
      // Four neighbouring pixels share an address, one in each plane: x 10, y 2 is byte 2 * 80 + 2
      // = 162 of plane 2.
      auto offset = static_cast<uint16_t>(page + screen_y * Bytes_per_row + screen_x / 4);
      // Reading takes a plane number, writing a bit mask: plane 2 sends 0x0204 here and 0x0402
      // below. Both must name the same plane, or the XOR would mix one plane's byte into another.
      Port_out_word(0x3CE, static_cast<uint16_t>(plane << 8 | 0x04));         // read map select
      Port_out_word(0x3C4, static_cast<uint16_t>((1 << plane) << 8 | 0x02));  // map mask
      Video_write_byte(offset, Video_read_byte(offset) ^ colour);
    }
  }
}

Resource::Resource(int16_t initial_capacity) {
  if (initial_capacity < 0) {
    Writeln("WARNING! Resource capacity must be positive. Set to 0.");
    initial_capacity = 0;
  }
  for (int i = 0; i < initial_capacity; ++i) units = new Unit{nullptr, units, nullptr};
  capacity = initial_capacity;
  previous_ = last_;
  (last_ ? last_->next_ : first_) = this;
  last_ = this;
}

Resource::~Resource() {
  (previous_ ? previous_->next_ : first_) = next_;
  (next_ ? next_->previous_ : last_) = previous_;
  for (Unit* list : {units, spare_units}) {
    while (list) {
      Unit* unit = list;
      list = unit->next;
      delete unit;
    }
  }
  while (places) {
    Place* place = places;
    places = place->next;
    delete place;
  }
}

void Resource::Set_name(std::string_view new_name) { name = new_name.substr(0, 10); }

Place* Resource::Free_place() const {
  Place* place = places;
  while (place && !place->free) place = place->next;
  return place;
}

void Resource::Add_unit() {
  Unit* unit = spare_units;
  if (unit) {
    spare_units = unit->next;
    *unit = {nullptr, units, nullptr};
  } else {
    unit = new Unit{nullptr, units, nullptr};
  }
  units = unit;
  capacity += 1;
  if (Place* place = Free_place()) {
    units->place = place;
    place->free = 0;
    Draw_unit(units);
  }
}

void Resource::Remove_unit() {
  // Units already owed to decreases are not taken twice, so capacity never goes below 0.
  if (capacity - pending_removals <= 0) return;
  // Release_unit lowers pending_removals before it calls here to pay an owed removal; otherwise
  // capacity 1 with 1 owed would stop at the check above.
  Unit* unit = Free_unit();
  if (unit == nullptr) {
    pending_removals += 1;
    return;
  }
  if (unit->place) {
    unit->place->free = 1;
    // The unit has no holder, so this repeats its idle image and erases it; unit->place must still
    // be set.
    Draw_unit(unit);
  }
  Unit** link = &units;
  while (*link != unit) link = &(*link)->next;
  *link = unit->next;
  unit->next = spare_units;
  spare_units = unit;
  capacity -= 1;
}

void Resource::Draw_all_units() {
  for (Unit* unit = units; unit; unit = unit->next) Draw_unit(unit);
}

void Resource::Set_busy_image(Image image) {
  // Erases with the old image, before the field changes. Where there was none, nothing is drawn.
  Draw_all_units();
  busy_image = image;
  Draw_all_units();
}

void Resource::Set_idle_image(Image image) {
  Draw_all_units();
  idle_image = image;
  Draw_all_units();
}

