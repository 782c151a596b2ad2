// make_sample_data DIR: writes a complete, playable data folder into DIR.
#include "assets/sample_data/sample_data.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: make_sample_data DIR\n");
        return 2;
    }
    if (!Sample_Data_Make(argv[1])) {
        fprintf(stderr, "make_sample_data: cannot write the data into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
