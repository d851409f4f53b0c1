#include <cstdio>
int main() { std::puts("tl5pack: not built yet"); return 1; }
