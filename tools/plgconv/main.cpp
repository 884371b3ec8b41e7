/*
 * Converts one PLG file named at prompts; Run_plgconv ends through Halt.
 */
#include "tools/plgconv/plg_convert.h"

int main() { Run_plgconv(); }
