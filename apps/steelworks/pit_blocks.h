#pragma once
// A pit's eight blocks: an ingot put down at the pit is placed in its slot and counted; the ninth
// waits for the ingots to reach 2000 degrees and asks for the mill and a crane; then the ingots
// are offered one by one, last in first out, at the pit's terminal for the crane to lift.
class Pit;

// b1 Place_ingot -> b2 Count_ingot -> b3 level crossing -> b4 mill request -> b5 Assign_crane
// -> b7; b6 (the mill, for the ingots woken after the first) -> b7; b7 (the pit's terminal)
// -> b8 Offer_ingot.
void Make_pit_blocks(Pit& pit);

// The user procedures, acting on the current ingot.
void Place_ingot();
void Count_ingot();
void Assign_crane();
void Offer_ingot();
