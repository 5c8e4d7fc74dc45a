#ifndef SCN_POINTLIGHT_H
#define SCN_POINTLIGHT_H

// The light classes are declared together with their base, scene::Light.
#include "scene/SCN_Light.h"

#endif
