#include <cstdio>
int main() { std::puts("tl5ins: not built yet"); return 1; }
