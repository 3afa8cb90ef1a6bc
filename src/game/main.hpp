// The game controller: it starts the media layer, loads every registry, builds
// the long-lived objects and runs the frame loop. The controller keeps no data
// on the class itself; everything it holds lives in its one object.
#pragma once

namespace osk {

class Main {};

}  // namespace osk
