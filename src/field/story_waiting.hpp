// A story script's timed pause.
#pragma once

namespace osk {

class StoryWaiting {
public:
    int flame = 0;
};

}  // namespace osk
