// The wait between turns.
#pragma once

namespace osk {

class Waiting {
public:
    int flame = 0;
    bool waitflag = false;   // a wait has been asked for
};

}  // namespace osk
