#ifndef SCN_DIRECTIONALLIGHT_H
#define SCN_DIRECTIONALLIGHT_H

// The light classes are declared together with their base, scene::Light.
#include "scene/SCN_Light.h"

#endif
