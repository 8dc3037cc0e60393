// What a hall panel calls on the hall once it has animated out and removed itself.
#pragma once

class IAnimateEnd {
public:
    virtual ~IAnimateEnd() = default;
    virtual void onAnimateEnd() = 0;
};
