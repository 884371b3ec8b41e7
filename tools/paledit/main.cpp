/*
 * Hands control to the palette editor, which ends the program itself through Halt.
 */
#include "tools/paledit/palette_editor.h"

int main() { Run_paledit(); }
