// Desktop entry: the engine's example scene until the game's launch is plugged in here.
#include "Desktop.h"

int main(int argc, char** argv) { return desktop::runDesktop(argc, argv, nullptr); }
