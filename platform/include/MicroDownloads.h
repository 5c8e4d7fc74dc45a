#pragma once
// The micro-download service: the directories of a player's downloaded extra
// content. On this machine they are the subdirectories of
// "<player data root>/<player id>/micromods/", in name order.
#include <glibmm/ustring.h>
#include <vector>
#include "PlatformTypes.h"

namespace RQN {

class CMicroDownloads {
public:
    CMicroDownloads();
    ~CMicroDownloads();
    // Full paths of the player's content directories, without a trailing
    // separator; empty when the player has none.
    std::vector<Glib::ustring> get(Quendrix::Tavu::S32 p_iPlayerID) const;
};

}  // namespace RQN
