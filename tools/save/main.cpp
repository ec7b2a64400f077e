// yamakaze-save: the save store from the command line (see tools/save/README.md).
#include <iostream>
#include <string>
#include <vector>

#include "tools/save/SaveTool.h"

int main(int argc, char** argv) {
    return savetool::RunSaveTool(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
