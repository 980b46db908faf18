// The layer shell's generated client header. One argument of its
// get_layer_surface is called `namespace`, a C++ keyword: renamed while the
// header is read. Include it after every other header. For this folder's
// sources only.
#pragma once

#include <wayland-client.h>

#include "xdg-shell-client-protocol.h"
#define namespace name_space
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#undef namespace
