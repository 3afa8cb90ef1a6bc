// The wait between turns.
#pragma once

namespace osk {

class Fight;

class Waiting {
public:
    explicit Waiting(Fight& fight);
    // No wait counted or asked for, as when made.
    void reset();
    void update();

    Fight& fight;

    int flame = 0;
    bool waitflag = false;  // a wait has been asked for
};

}  // namespace osk
