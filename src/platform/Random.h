#pragma once

namespace mirelo::platform {

// Uniform values in [0, 1). The value is never 1, so floor(Next() * n) < n for every
// board size (the product is taken in double precision).
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual void ReseedFromClock() = 0;
    virtual double Next() = 0;
};

} // namespace mirelo::platform
