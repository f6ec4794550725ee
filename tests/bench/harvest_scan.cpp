// A command-line harvest of one file, for timing against other tools as whole processes.
//   harvest_scan --generate FILE   writes the generated 1 MiB benchmark page to FILE
//   harvest_scan FILE [TIMES]      harvests FILE as one page TIMES times (default 1) and prints
//                                  the number of addresses found in all
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "engine/page_harvest.h"
#include "support/generated_pages.h"

// The page is code page 936, read as GB18030.
const PageCharsetDecision kGbk{"GB18030", CharsetSource::kHeader};

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--generate") == 0) {
        std::ofstream(argv[2], std::ios::binary) << GenerateGbkPage(1u << 20, 20);
        return 0;
    }
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: harvest_scan [--generate] FILE\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary | std::ios::ate);
    std::string bytes(static_cast<size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const CString page(std::move(bytes));
    const int times = argc == 3 ? std::atoi(argv[2]) : 1;
    size_t found = 0;
    for (int i = 0; i < times; ++i) found += HarvestPage(page.view(), kGbk).addresses.size();
    std::printf("%zu\n", found);
    return 0;
}
