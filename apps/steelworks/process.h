#pragma once
// The process outside the pits: wagons come in with nine ingots each and queue at the charging
// point, where their ingots are made one by one for a crane to lift; and the mill chain, where
// each ingot put down at the mill end is rolled into a slab in six passes of 100.

#include "sim/sim.h"

// The wagon and unloading blocks, in the order their waiting blocks must be registered.
void Make_wagon_blocks();
// The mill chain; its first block becomes the block of the mill point's terminal.
void Make_mill_chain();

// The user procedures, acting on the current entity.
void Unload_wagon();  // the wagon at the charging point: nine replicas, its ingots to be
void Make_ingot();    // an ingot to be: its picture, waiting at the charging point
void Lay_ingot();     // an ingot at the mill end, laid down; the last frees its crane
void Next_ingot();    // a rolled ingot: its crane goes back for the next of its pit

// For the run's report: where wagons queue for the charging bay (and are turned away when the
// queue is full), where their ingots wait to be lifted into a pit, and the slabs rolled.
extern SeizeBlock* Wagon_queue;
extern SeizeBlock* Ingot_queue;
extern Real Slabs_rolled;
