#pragma once

#include <string>

#include "table/texture_table.h"

// Where a run finds Texmonger.cfg when its names are paths, as files dropped on the .exe
// arrive: in the current folder, or else in the IGB file's own folder. A run that finds it
// there works in that folder, so that the templates beside it are found too.
struct CfgPlace {
    std::string lookup_igb;  // the name to look for in Texmonger.cfg
    std::string igb_folder;  // when neither folder holds it: the IGB file's, as shown
};

// Opens the IGB file's folder's Texmonger.cfg into `table` when the current folder has
// none, and then moves into that folder: `igb` becomes its last component, and `image` its
// last component too when it lies there, or else its full path. An IGB name that is a path
// into the folder of the cfg is looked up by its last component.
[[nodiscard]] CfgPlace place_texture_table(TextureTable& table, std::string& igb,
                                           std::string& image);
