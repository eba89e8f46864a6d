// Desktop host: stands in for the phone's host app (minimal until the engine's window lands).
#include <cstdio>
int main() { std::puts("seabrisk"); return 0; }
