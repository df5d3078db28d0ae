#pragma once

#include <vector>

#include "igb/igb_directory.h"
#include "igb/igb_listing.h"

// The pictures of an IGB file, from its image, palette, texture and mipmap list objects:
// every image that no mipmap list names as a level, with its levels, and every image that
// another file holds, in the order of their references. Throws IgbDamage.
[[nodiscard]] std::vector<IgbPicture> list_pictures(const IgbTables& tables,
                                                    const IgbDirectory& directory);
