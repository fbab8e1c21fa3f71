// QuorvelGBA - builds main.c of the current folder into the GBA ROM image main.gba.
#include <cstdio>

#include "pipeline/tool.h"

int main(int argc, char* argv[]) { return runtool(argc, argv, stdout, stderr); }
