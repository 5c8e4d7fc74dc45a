#ifndef ZOQ_TESTS_HOST_HOSTPLAYERSWALK_H
#define ZOQ_TESTS_HOST_HOSTPLAYERSWALK_H

// Every page of the players' screen, walked for the checks of what it shows
// (its layout, and its texts as drawn): families of no, one, four and a
// hundred children, each through who is playing, a new player's steps, the
// grown-ups' question and every page of the corner, at the screen sizes
// below.

#include <functional>
#include <string>

#include "PlayersFlow.h"

namespace hosttest {

struct LayoutSize {
    int m_iW;
    int m_iH;
};
// The device's three screens, then windows of other shapes: a size just
// off the smallest, 4:3, wide, the desktop's common sizes and a tall one.
inline const LayoutSize kLayoutSizes[] = {{320, 240}, {480, 272},  {1024, 600}, {333, 251},   {640, 480},
                                          {800, 480}, {1366, 768}, {1440, 816}, {1920, 1080}, {600, 800}};

// A players' folder of p_iCount children (ids from 1, never 3): "Child N",
// the second with a name of twenty wide letters, the third with a profile
// that cannot be read.
void MakeChildren(const std::string& p_sRoot, int p_iCount);
// The row showing p_sText.
int RowOf(const zoqhost::PlayersFlow& p_rFlow, const std::string& p_sText);
// Selects the row showing p_sText and chooses it.
void ChooseRow(zoqhost::PlayersFlow& p_rFlow, const std::string& p_sText);
// The answer to the grown-ups' question, wherever the page says it.
int GateAnswer(const zoqhost::PlayersFlow& p_rFlow);

// Checks a page the walk shows, named in words.
using PageCheck = std::function<void(const zoqhost::PlayersFlow&, const std::string&)>;
// One family through every page.
void WalkFamily(const PageCheck& p_fCheck, int p_iChildren, bool p_bWindow);
struct Family {
    int m_iChildren;
    bool m_bWindow;  // the corner shows the window's settings
};
inline const Family kFamilies[] = {{0, false}, {1, true}, {4, false}, {100, true}};

}  // namespace hosttest

#endif
