#pragma once

// The caller's hold on a long call: it hears how far the work has come and may stop it. The work
// checks the gate between its steps; a stop unwinds the call with OperationCancelled, so nothing
// half-made is kept. A gate can hand a step a slice of its range, so nested steps report on one
// scale from 0 to 1.

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

namespace orn::geometry {

struct OperationCancelled : std::runtime_error {
    OperationCancelled() : std::runtime_error("cancelled") {}
};

class ProgressGate {
public:
    // A gate nobody listens to: checks always pass.
    ProgressGate() = default;
    // `proceed` hears the share done (never falling) and returns false to stop.
    explicit ProgressGate(std::function<bool(double)> proceed)
        : listener(std::make_shared<Listener>(Listener{std::move(proceed), 0.0}))
    {
    }

    // Reports `fraction` (0 .. 1 of this gate's slice); throws OperationCancelled when the caller
    // stops the call.
    void check(double fraction) const
    {
        if (!listener || !listener->proceed)
            return;
        const double share = from + (to - from) * std::clamp(fraction, 0.0, 1.0);
        listener->last = std::max(listener->last, share);
        if (!listener->proceed(listener->last))
            throw OperationCancelled();
    }

    // The gate of a step that covers [start, end] of this gate's range.
    ProgressGate slice(double start, double end) const
    {
        ProgressGate part = *this;
        part.from = from + (to - from) * start;
        part.to = from + (to - from) * end;
        return part;
    }

private:
    struct Listener {
        std::function<bool(double)> proceed;
        double last;
    };
    std::shared_ptr<Listener> listener;
    double from = 0.0;
    double to = 1.0;
};

} // namespace orn::geometry
