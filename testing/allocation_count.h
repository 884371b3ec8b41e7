#pragma once
// The number of heap allocations the process has made so far. A test or benchmark program that
// links testing/allocation_count.cpp counts them all, through its own global operator new.
long Allocations();
