#ifndef SCN_SUBACTOR_H
#define SCN_SUBACTOR_H

// The sub-actor is declared beside the renderable node, whose bone palettes and
// batch-by-batch draw it shares.
#include "scene/SCN_RenderableNode.h"

#endif
