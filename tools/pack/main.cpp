#include "pack/pack.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    constexpr int bad_usage = 2;
    if (argc != 3) {
        std::fputs("usage: kestrova-pack FOLDER DISC\nPacks FOLDER into DISC/kestrova.nac and DISC/kestrova.idx.\n",
                   stderr);
        return bad_usage;
    }
    if (const auto failure = PackDisc(argv[1], argv[2])) {
        std::fprintf(stderr, "kestrova-pack: %s\n", failure->c_str());
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
