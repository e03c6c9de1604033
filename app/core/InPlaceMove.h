#pragma once

class GridBuildQueue;

// Leave to move the hit words of the grid on screen where they lie. Only the queue that runs the
// grid's builds gives it, and only while none of the builds it was given is waiting, running or
// on its way back: none of them then holds or reads those words. Ask for it where the words
// move; it is no longer good once another build has started.
class InPlaceMove
{
private:
    friend class GridBuildQueue;
    InPlaceMove() = default;
};
