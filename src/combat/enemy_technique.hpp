// The dispatcher of the enemies' queued techniques.
#pragma once

namespace osk {

// Holds nothing on the class; its one object is rebuilt in place on the
// return to the title.
class EnemyTechnique {};

}  // namespace osk
