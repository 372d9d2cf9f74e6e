// The panel a screen asks the front end to show over the picture
// (Host::ShowPanel): a box of text lines, and with tiles the sixteen tile
// pictures, twice their size, in two rows of eight with the chosen one framed.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/host.h"

// `colour` gives the frame's pixel value of a palette index (the tiles).
void DrawFrontPanel(std::vector<uint32_t>& frame, const FrontPanel& panel, uint32_t ink, uint32_t paper,
                    const std::function<uint32_t(uint8_t)>& colour);
