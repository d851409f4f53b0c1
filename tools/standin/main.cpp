#include <cstdio>
int main() { std::puts("tl5prog: not built yet"); return 1; }
