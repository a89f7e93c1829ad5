#include "window_on_sim.h"
